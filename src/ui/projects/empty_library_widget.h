#pragma once

#include <QWidget>

class QPushButton;

namespace divuzez {

// What the project list shows while the library holds no project: a short
// word on what to do and the two ways to start, a new project of one's own
// or a copy of the shipped sample. The buttons take their look from the
// project page's style sheet, which includes style_rules().
class EmptyLibraryWidget : public QWidget {
    Q_OBJECT

public:
    explicit EmptyLibraryWidget(QWidget* parent = nullptr);

    // The widget's own rules for the page's style sheet.
    static QString style_rules();

    QPushButton* new_button() const { return new_button_; }
    QPushButton* sample_button() const { return sample_button_; }

signals:
    void new_project_requested();
    void open_sample_requested();

private:
    QPushButton* new_button_ = nullptr;
    QPushButton* sample_button_ = nullptr;
};

} // namespace divuzez
