/*
 * Drives the confirm, unsaved-changes and alert dialogs and checks their texts, buttons, glyphs,
 * sizes and answers. Most tests build a dialog on the stack and either inspect it unshown or call
 * show(), which returns at once and leaves the test free to press keys or buttons. The last two
 * tests take the blocking path through exec() or the static calls, so a scripted answer or a
 * responder must be in place before the dialog opens. Slots ending in _data supply the rows for
 * the slot of the same name.
 */
#include "support/dialog_script.h"
#include "support/test_env.h"
#include "ui/dialogs/alert_dialog.h"
#include "ui/dialogs/confirm_dialog.h"
#include "ui/dialogs/dialog_responder.h"
#include "ui/dialogs/unsaved_changes_dialog.h"

#include <QLabel>
#include <QPushButton>

using namespace divuzez;
using divuzez::test::DialogScript;

namespace {

// Keeps the order of dialog.buttons(), so comparing the list checks the order of the buttons as
// well as their captions.
QStringList button_texts(const StandardDialog& dialog) {
    QStringList texts;
    for (QPushButton* button : dialog.buttons()) {
        texts << button->text();
    }
    return texts;
}

// Shows the dialog without a modal loop, presses `key` and reports the result.
int result_after_key(QDialog& dialog, Qt::Key key) {
    dialog.show();
    // -1 stands for no usable answer and cannot be mistaken for QDialog::Rejected (0) or
    // QDialog::Accepted (1).
    if (!QTest::qWaitForWindowExposed(&dialog)) {
        return -1;
    }
    QTest::keyClick(&dialog, key);
    // A QDialog that nobody has answered also reports 0, the value of Rejected, so an ignored key
    // is told apart by the dialog still being visible.
    return dialog.isVisible() ? -1 : dialog.result();
}

} // namespace

class TestStandardDialogs : public QObject {
    Q_OBJECT

private slots:
    void confirm_keys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("danger");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("enter") << int(Qt::Key_Return) << false << true;
        // Key_Return is the main key and Key_Enter the keypad's. This row sends the keypad's with
        // danger set and still expects a confirmation.
        QTest::newRow("enter danger") << int(Qt::Key_Enter) << true << true;
        QTest::newRow("escape") << int(Qt::Key_Escape) << false << false;
    }

    void confirm_keys() {
        QFETCH(int, key);
        QFETCH(bool, danger);
        QFETCH(bool, confirmed);
        ConfirmDialog dialog(nullptr, QStringLiteral("Delete"), QStringLiteral("Sure?"),
                             QStringLiteral("Delete"), QStringLiteral("Keep"), danger);
        QVERIFY(result_after_key(dialog, Qt::Key(key)) >= 0);
        QCOMPARE(dialog.was_confirmed(), confirmed);
    }

    void confirm_layout() {
        ConfirmDialog plain(nullptr, QStringLiteral("Title"), QStringLiteral("Message"));
        QCOMPARE(plain.windowTitle(), QStringLiteral("Title"));
        QCOMPARE(button_texts(plain), QStringList({"Cancel", "Confirm"}));
        QVERIFY(plain.glyph_text().isEmpty());
        QVERIFY(plain.button("Confirm")->isDefault());
        QVERIFY(!plain.button("Cancel")->isDefault());
        // A push button inside a QDialog is auto-default unless told otherwise, and then acts as
        // the default while it has the focus. Switching that off keeps Confirm the target of Enter
        // even when Cancel is focused.
        QVERIFY(!plain.button("Cancel")->autoDefault());
        QVERIFY(!plain.was_confirmed());

        ConfirmDialog danger(nullptr, QStringLiteral("T"), QStringLiteral("M"),
                             QStringLiteral("Delete"), QStringLiteral("Keep"), true);
        QCOMPARE(button_texts(danger), QStringList({"Keep", "Delete"}));
        // Two code points, the warning sign and the variation selector U+FE0F. The alert's warning
        // glyph further down is U+26A0 alone, so the two differ in an exact comparison.
        QCOMPARE(danger.glyph_text(), QString::fromUcs4(U"\u26A0\uFE0F"));
        QVERIFY(danger.minimumWidth() >= 420);
    }

    void unsaved_changes_answers_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("expected");
        // Actions in angle brackets choose a key press or a window close in the test body; the
        // others are captions of buttons to click.
        QTest::newRow("save button") << "Save" << UnsavedChangesDialog::SAVE;
        QTest::newRow("don't save button") << "Don't Save" << UnsavedChangesDialog::DONT_SAVE;
        QTest::newRow("cancel button") << "Cancel" << UnsavedChangesDialog::CANCEL;
        QTest::newRow("enter") << "<enter>" << UnsavedChangesDialog::SAVE;
        QTest::newRow("escape") << "<escape>" << UnsavedChangesDialog::CANCEL;
        QTest::newRow("title bar close") << "<close>" << UnsavedChangesDialog::CANCEL;
    }

    void unsaved_changes_answers() {
        QFETCH(QString, action);
        QFETCH(int, expected);
        UnsavedChangesDialog dialog(QStringLiteral("Save first?"));
        QCOMPARE(dialog.message_text(), QStringLiteral("Save first?"));
        if (action == "<enter>") {
            QCOMPARE(result_after_key(dialog, Qt::Key_Return), expected);
        } else if (action == "<escape>") {
            QCOMPARE(result_after_key(dialog, Qt::Key_Escape), expected);
        } else if (action == "<close>") {
            dialog.show();
            QVERIFY(dialog.close());
            QCOMPARE(dialog.result(), expected);
        } else {
            dialog.show();
            // click() runs the button's handlers before it returns, so the checks can follow
            // without an event loop.
            dialog.button(action)->click();
            QVERIFY(!dialog.isVisible());
            QCOMPARE(dialog.result(), expected);
        }
    }

    void unsaved_changes_layout() {
        UnsavedChangesDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Unsaved Changes"));
        QCOMPARE(dialog.title_text(), QStringLiteral("Unsaved Changes"));
        QCOMPARE(dialog.message_text(),
                 QStringLiteral("You have unsaved changes. Would you like to save them before "
                                "continuing?"));
        // U+1F4BE lies above 0xFFFF and takes two UTF-16 units (D83D DCBE), so a single QChar
        // cannot hold it as it does the alert glyphs.
        QCOMPARE(dialog.glyph_text(), QString::fromUcs4(U"\U0001F4BE"));
        QCOMPARE(button_texts(dialog), QStringList({"Cancel", "Don't Save", "Save"}));
        QVERIFY(dialog.button("Save")->isDefault());
        QVERIFY(!dialog.button("Don't Save")->autoDefault());
        QVERIFY(!dialog.button("Cancel")->autoDefault());
        QVERIFY(dialog.isModal());
        QVERIFY(!dialog.isSizeGripEnabled());
    }

    void alert_glyphs_data() {
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("glyph");
        QTest::newRow("info") << "info" << QString(QChar(0x2139));
        QTest::newRow("warning") << "warning" << QString(QChar(0x26A0));
        QTest::newRow("error") << "error" << QString(QChar(0x2715));
        QTest::newRow("unknown") << "question" << QString();
        QTest::newRow("none") << QString() << QString();
    }

    void alert_glyphs() {
        QFETCH(QString, icon);
        QFETCH(QString, glyph);
        AlertDialog dialog(nullptr, QStringLiteral("Heads up"), QStringLiteral("Text"), icon);
        QCOMPARE(dialog.glyph_text(), glyph);
        QCOMPARE(dialog.title_text(), QStringLiteral("Heads up"));
        QCOMPARE(button_texts(dialog), QStringList({"OK"}));
        QVERIFY(dialog.button("OK")->isDefault());
    }

    void long_alert_message_wraps_within_maximum_width() {
        const QString long_message = QStringLiteral("word ").repeated(200).trimmed();
        AlertDialog dialog(nullptr, QStringLiteral("Long"), long_message, QStringLiteral("info"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(dialog.width() <= 520);
        QVERIFY(dialog.width() >= 400);
        auto* message = dialog.findChild<QLabel*>(QStringLiteral("dialog_message"));
        // Unwrapped, the 200 words would be one line high, so more than five line heights shows
        // that the text wraps at the width limit.
        QVERIFY(message->height() > 5 * message->fontMetrics().height());
    }

    void message_line_breaks_are_kept() {
        AlertDialog one_line(nullptr, QStringLiteral("T"), QStringLiteral("first second"));
        AlertDialog two_lines(nullptr, QStringLiteral("T"), QStringLiteral("first\nsecond"));
        // The size hint is the height the text asks for, whatever space the layout gives the
        // label. If the line break became a space, both dialogs would hold the same text and the
        // heights would be equal.
        const auto height = [](AlertDialog& dialog) {
            dialog.show();
            return dialog.findChild<QLabel*>(QStringLiteral("dialog_message"))->sizeHint().height();
        };
        QVERIFY(height(two_lines) > height(one_line));
        QCOMPARE(two_lines.message_text(), QStringLiteral("first\nsecond"));
    }

    void static_helpers_answered_by_responder() {
        // Answers are queued first because each call below returns only once its dialog is
        // answered. They are used in order: "Remove" for the first question, REJECT for the
        // second, "Don't Save" for the third and "OK" for the error.
        DialogScript dialogs;
        dialogs.answer("Remove");
        dialogs.answer(DialogScript::REJECT);
        dialogs.answer("Don't Save");
        dialogs.answer("OK");

        QVERIFY(ConfirmDialog::ask(nullptr, "Remove zone", "Remove it?", "Remove", "Keep", true));
        QVERIFY(!ConfirmDialog::ask(nullptr, "Remove zone", "Remove it?"));
        QCOMPARE(UnsavedChangesDialog::ask("Before leaving?"), UnsavedChangesDialog::DONT_SAVE);
        AlertDialog::show_error(nullptr, "Save Error", "Failed to save project.");

        QCOMPARE(dialogs.unused_answers(), 0);
        QCOMPARE(dialogs.titles(),
                 QStringList({"Remove zone", "Remove zone", "Unsaved Changes", "Save Error"}));
        const test::SeenDialog& error = dialogs.seen().last();
        QCOMPARE(error.class_name, QStringLiteral("AlertDialog"));
        QCOMPARE(error.message, QStringLiteral("Failed to save project."));
        QCOMPARE(error.glyph, QString(QChar(0x2715)));
        QCOMPARE(dialogs.seen().at(2).message, QStringLiteral("Before leaving?"));
    }

    void scoped_responder_restores_previous_handler() {
        // The handler is shared by the whole process, so one left behind by an earlier test would
        // show up here.
        QVERIFY(!DialogResponder::is_installed());
        {
            ScopedDialogResponder outer([](QDialog&) { return 7; });
            {
                ScopedDialogResponder inner([](QDialog&) { return UnsavedChangesDialog::SAVE; });
                QCOMPARE(UnsavedChangesDialog::ask(), UnsavedChangesDialog::SAVE);
            }
            // Leaving the inner scope must bring the outer handler back instead of clearing it;
            // the 7 below is that handler's answer.
            UnsavedChangesDialog dialog;
            QCOMPARE(dialog.exec(), 7);
            QCOMPARE(dialog.result(), 7);
        }
        QVERIFY(!DialogResponder::is_installed());
    }
};

// The test class is declared in a .cpp file, so the moc output has to be included below for its
// Q_OBJECT code to be built.
DZ_TEST_MAIN(TestStandardDialogs)
#include "tst_standard_dialogs.moc"
