/*
 * Asks for a single value with Qt's input and colour dialogs. Each function builds its dialog on
 * the stack, applies the settings and the start value, and only then runs it through
 * DialogResponder, so a handler meets the finished dialog. Any result but Accepted becomes
 * nullopt, which keeps a cancel apart from real answers such as 0 or an empty text.
 */
#include "ui/dialogs/input_prompt.h"

#include "ui/dialogs/dialog_responder.h"

#include <QColorDialog>
#include <QInputDialog>

namespace divuzez {

namespace {

// A dialog with the common settings; the caller sets the input mode.
void prepare(QInputDialog& dialog, const QString& title, const QString& label) {
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
}

bool accepted(QInputDialog& dialog) {
    return DialogResponder::run(dialog) == QDialog::Accepted;
}

} // namespace

std::optional<double> InputPrompt::get_double(QWidget* parent, const QString& title,
                                              const QString& label, double value, double minimum,
                                              double maximum, int decimals) {
    QInputDialog dialog(parent);
    prepare(dialog, title, label);
    dialog.setInputMode(QInputDialog::DoubleInput);
    dialog.setDoubleRange(minimum, maximum);
    // Range and decimals come before the value, which is fitted to them when it is set: 1.2345
    // entered while the field still has its default two decimals would become 1.23.
    dialog.setDoubleDecimals(decimals);
    dialog.setDoubleValue(value);
    if (!accepted(dialog)) {
        return std::nullopt;
    }
    return dialog.doubleValue();
}

std::optional<int> InputPrompt::get_int(QWidget* parent, const QString& title, const QString& label,
                                        int value, int minimum, int maximum) {
    QInputDialog dialog(parent);
    prepare(dialog, title, label);
    dialog.setInputMode(QInputDialog::IntInput);
    // The range comes first here too: 150 set under the default maximum of 99 would be cut to 99.
    dialog.setIntRange(minimum, maximum);
    dialog.setIntValue(value);
    if (!accepted(dialog)) {
        return std::nullopt;
    }
    return dialog.intValue();
}

std::optional<QString> InputPrompt::get_text(QWidget* parent, const QString& title,
                                             const QString& label, const QString& text) {
    QInputDialog dialog(parent);
    prepare(dialog, title, label);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextValue(text);
    if (!accepted(dialog)) {
        return std::nullopt;
    }
    return dialog.textValue();
}

std::optional<QString> InputPrompt::get_item(QWidget* parent, const QString& title,
                                             const QString& label, const QStringList& items,
                                             int current) {
    QInputDialog dialog(parent);
    prepare(dialog, title, label);
    dialog.setInputMode(QInputDialog::TextInput);
    // There is no separate input mode for a choice; giving a text input a list of items turns it
    // into a combo box.
    dialog.setComboBoxItems(items);
    dialog.setComboBoxEditable(false);
    // The start item is chosen by its text, and value() gives an empty text when current is out of
    // range. Items with equal texts cannot be told apart in the answer.
    dialog.setTextValue(items.value(current));
    if (!accepted(dialog)) {
        return std::nullopt;
    }
    return dialog.textValue();
}

std::optional<QColor> InputPrompt::get_color(QWidget* parent, const QString& title,
                                             const QColor& initial) {
    QColorDialog dialog(initial, parent);
    dialog.setWindowTitle(title);
    dialog.setOption(QColorDialog::ShowAlphaChannel);
    // selectedColor() is filled in when the dialog itself is accepted, so a handler that merely
    // returns Accepted leaves it invalid and the caller gets nullopt; the handler has to call
    // accept() as well.
    if (DialogResponder::run(dialog) != QDialog::Accepted || !dialog.selectedColor().isValid()) {
        return std::nullopt;
    }
    return dialog.selectedColor();
}

} // namespace divuzez
