#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace divuzez {

// Common frame of the program's alerts and questions: a title row with an
// optional glyph, a thin divider, a word-wrapped message and a row of buttons,
// on a white background. Running one (exec) goes through DialogResponder, so a
// scripted handler can answer in place of the user.
class StandardDialog : public QDialog {
    Q_OBJECT

public:
    // The symbol drawn before the title.
    struct Glyph {
        QString text;
        const char* color = nullptr; // style-sheet colour, null for the text colour
        int size_px = 0;
    };

    QString title_text() const;
    QString message_text() const;
    // The glyph shown before the title, empty when there is none.
    QString glyph_text() const;
    // The buttons of the button row, left to right.
    QList<QPushButton*> buttons() const;
    // The button showing exactly `text`, or null.
    QPushButton* button(const QString& text) const;

    int exec() override;

protected:
    StandardDialog(QWidget* parent, const QString& title, const QString& message,
                   const Glyph& glyph, bool relaxed_line_height);

    // Adds a push button at the end of the button row. A default button is
    // pressed by Enter; the others never take that role.
    QPushButton* add_button(const QString& text, const QString& style_sheet, bool is_default);
    void add_button_stretch();
    void set_button_spacing(int spacing);

private:
    QLabel* title_label_ = nullptr;
    QLabel* glyph_label_ = nullptr;
    QHBoxLayout* button_row_ = nullptr;
    QList<QPushButton*> buttons_;
    QString message_;
};

} // namespace divuzez
