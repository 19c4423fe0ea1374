#pragma once

#include <QString>

class QDialog;
class QFrame;
class QLabel;
class QPushButton;
class QStyle;
class QVBoxLayout;
class QWidget;

// Building blocks shared by the small modal forms (zones, speaker profiles,
// obstructions, automatic layout), so that they all look alike.
namespace divuzez::form_dialog {

// The project dialog's light field look on a white page, plus the form
// parts below: heading, unit labels, dividers, section captions and notes.
QString style_sheet();

// Draws `root` and every widget under it with Fusion, which follows the
// light style sheet on every platform, so a dark system theme cannot leave
// dark text on dark fields. Returns the style (owned by `root`) for widgets
// added later, or null when Fusion is not available.
QStyle* use_fusion_style(QWidget* root);
// Gives `root` and every widget under it `style`; does nothing for null.
void apply_style(QWidget* root, QStyle* style);

// The dialog's heading followed by a thin divider.
QLabel* add_heading(QVBoxLayout* layout, const QString& text, QWidget* parent);
// A thin horizontal line.
QFrame* divider(QWidget* parent);
// A small semibold caption over a group of fields ("GRID PATTERN").
QLabel* section_caption(const QString& text, QWidget* parent);
// A muted, word-wrapped explanation.
QLabel* note(const QString& text, QWidget* parent);

struct Buttons {
    QPushButton* cancel = nullptr;
    QPushButton* accept = nullptr;
};

// A right-aligned row with "Cancel", which rejects `dialog`, and the accept
// button, which is the default button (Enter); the caller connects it.
Buttons add_buttons(QDialog* dialog, QVBoxLayout* layout, const QString& accept_text);

} // namespace divuzez::form_dialog
