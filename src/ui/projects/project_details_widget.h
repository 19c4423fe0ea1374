#pragma once

#include "core/support/json_io.h"

#include <QWidget>

class QLabel;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace divuzez {

// Read-only view of one project's details, or a placeholder when no project
// is selected. The placeholder takes its look from the project page's style
// sheet, which includes style_rules().
class ProjectDetailsWidget : public QWidget {
    Q_OBJECT

public:
    explicit ProjectDetailsWidget(QWidget* parent = nullptr);

    void show_project(const Json& project);
    void show_placeholder();
    bool is_showing_project() const;

    static QString style_rules();

private:
    QScrollArea* scroll_area();
    QWidget* build_panel(const Json& project);
    void add_text_row(QVBoxLayout* layout, const QString& caption, const Json& project,
                      const char* key);
    void add_chip_row(QVBoxLayout* layout, const QString& caption, const Json& project,
                      const char* key);

    QStackedLayout* stack_;
    QLabel* placeholder_;
    QScrollArea* scroll_ = nullptr;
};

} // namespace divuzez
