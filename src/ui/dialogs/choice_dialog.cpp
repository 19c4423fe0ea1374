/*
 * Asks a question with one button per choice and turns the click into an index. The constructor
 * wires each button to done(index + 1), and ask() reads the answer back through choice(), which
 * takes the 1 off again. With three choices, a click on the second gives done(2), so result() is 2
 * and choice() is 1; a rejected dialog has result 0 and gives -1.
 */
#include "ui/dialogs/choice_dialog.h"

#include "ui/styles/button_styles.h"
#include "ui/styles/spacing.h"

#include <QPushButton>

namespace divuzez {

namespace {

constexpr int MIN_WIDTH = 460;

} // namespace

ChoiceDialog::ChoiceDialog(QWidget* parent, const QString& title, const QString& message,
                           const QStringList& choices, int default_choice)
    : StandardDialog(parent, title, message, {}, true) {
    setMinimumWidth(MIN_WIDTH);
    set_button_spacing(Spacing::BASE);
    add_button_stretch();
    for (int index = 0; index < choices.size(); ++index) {
        // A default_choice outside the list, such as -1, matches no index, so no button gets the
        // primary style or the default flag.
        const bool is_default = index == default_choice;
        QPushButton* button = add_button(choices[index],
                                         is_default ? ButtonStyles::get_primary_button_style()
                                                    : ButtonStyles::get_secondary_button_style(),
                                         is_default);
        // Result codes start at 1: 0 is QDialog's own code for a rejected dialog.
        connect(button, &QPushButton::clicked, this, [this, index] { done(index + 1); });
    }
}

int ChoiceDialog::ask(QWidget* parent, const QString& title, const QString& message,
                      const QStringList& choices, int default_choice) {
    ChoiceDialog dialog(parent, title, message, choices, default_choice);
    dialog.exec();
    return dialog.choice();
}

} // namespace divuzez
