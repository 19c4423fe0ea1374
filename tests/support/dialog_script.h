#pragma once

// Answers the program's modal dialogs in tests. Install a DialogScript, queue
// the answers the "user" will give (the text of the button to press, or
// REJECT for Escape / closing the window) and afterwards read what was asked.
// A file chooser takes the next queued file instead (and is cancelled when
// none is queued).
//
//     divuzez::test::DialogScript dialogs;
//     dialogs.answer("Don't Save");
//     window.load_project(id);
//     QCOMPARE(dialogs.seen().size(), 1);

#include "ui/dialogs/dialog_responder.h"
#include "ui/dialogs/standard_dialog.h"

#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <deque>

namespace divuzez::test {

struct SeenDialog {
    QString class_name; // "UnsavedChangesDialog", "AlertDialog", "QMessageBox", ...
    QString title;      // window title
    QString message;    // message text
    QString glyph;      // glyph of a standard dialog, empty otherwise
    QStringList buttons;
};

class DialogScript {
public:
    static inline const QString REJECT = QStringLiteral("<reject>");

    DialogScript() : responder_([this](QDialog& dialog) { return respond(dialog); }) {}

    // Queues the answer to the next dialog: a button text or REJECT.
    void answer(const QString& button_text) { answers_.push_back(button_text); }
    // Queues the value to enter in the next input or colour dialog, which is
    // then accepted (a number, a text, a choice or a QColor).
    void answer_value(const QVariant& value) {
        answers_.push_back(VALUE);
        values_.push_back(value);
    }

    const QList<SeenDialog>& seen() const { return seen_; }
    QStringList titles() const {
        QStringList result;
        for (const SeenDialog& dialog : seen_) {
            result << dialog.title;
        }
        return result;
    }
    // Queues the file the next file chooser selects.
    void choose_file(const QString& path) { files_.push_back(path); }

    // Answers queued but never used.
    int unused_answers() const { return static_cast<int>(answers_.size()); }

private:
    int respond(QDialog& dialog) {
        SeenDialog record;
        record.class_name =
            QString::fromLatin1(dialog.metaObject()->className()).section(QStringLiteral("::"), -1);
        record.title = dialog.windowTitle();
        if (auto* input = qobject_cast<QInputDialog*>(&dialog)) {
            record.message = input->labelText();
        }
        if (auto* standard = qobject_cast<divuzez::StandardDialog*>(&dialog)) {
            record.message = standard->message_text();
            record.glyph = standard->glyph_text();
        } else if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
            record.message = box->text();
        }
        const QList<QPushButton*> push_buttons = dialog.findChildren<QPushButton*>();
        for (QPushButton* push_button : push_buttons) {
            record.buttons << push_button->text();
        }
        seen_.append(record);

        if (auto* chooser = qobject_cast<QFileDialog*>(&dialog)) {
            if (files_.empty()) {
                return int(QDialog::Rejected);
            }
            chooser->selectFile(files_.front());
            files_.pop_front();
            return int(QDialog::Accepted);
        }

        // An unexpected dialog is dismissed as if by Escape.
        const QString wanted = answers_.empty() ? REJECT : answers_.front();
        if (!answers_.empty()) {
            answers_.pop_front();
        }
        if (wanted == VALUE) {
            enter_value(dialog, values_.front());
            values_.pop_front();
            dialog.accept();
            return dialog.result();
        }
        if (wanted != REJECT) {
            for (QPushButton* push_button : push_buttons) {
                if (push_button->text() == wanted) {
                    push_button->click();
                    return dialog.result();
                }
            }
            qWarning("DialogScript: no button \"%s\" in dialog \"%s\"", qPrintable(wanted),
                     qPrintable(record.title));
        }
        dialog.reject();
        return dialog.result();
    }

    static void enter_value(QDialog& dialog, const QVariant& value) {
        if (auto* input = qobject_cast<QInputDialog*>(&dialog)) {
            switch (input->inputMode()) {
            case QInputDialog::IntInput:
                input->setIntValue(value.toInt());
                break;
            case QInputDialog::DoubleInput:
                input->setDoubleValue(value.toDouble());
                break;
            case QInputDialog::TextInput:
                input->setTextValue(value.toString());
                break;
            }
        } else if (auto* colors = qobject_cast<QColorDialog*>(&dialog)) {
            colors->setCurrentColor(value.value<QColor>());
        }
    }

    static inline const QString VALUE = QStringLiteral("<value>");
    std::deque<QString> answers_;
    std::deque<QVariant> values_;
    std::deque<QString> files_;
    QList<SeenDialog> seen_;
    divuzez::ScopedDialogResponder responder_;
};

} // namespace divuzez::test
