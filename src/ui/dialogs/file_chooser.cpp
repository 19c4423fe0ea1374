/*
 * Builds a QFileDialog for each kind of question and reduces the outcome to a path. The functions
 * finish all settings first and then pass the dialog to run_file_dialog(), which runs it through
 * DialogResponder and turns anything but Accepted into an empty text. A handler therefore sees the
 * dialog just as a user would.
 */
#include "ui/dialogs/file_chooser.h"

#include "ui/dialogs/dialog_responder.h"

#include <QFileDialog>

namespace divuzez {

namespace {

QString run_file_dialog(QFileDialog& dialog) {
    if (DialogResponder::run(dialog) != QDialog::Accepted) {
        return {};
    }
    // value(0) gives an empty text for an empty list, so an accepted dialog without a file reads
    // like a cancelled one.
    return dialog.selectedFiles().value(0);
}

} // namespace

QString FileChooser::get_open_file_name(QWidget* parent, const QString& title,
                                        const QString& directory, const QString& filter) {
    QFileDialog dialog(parent, title, directory, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return run_file_dialog(dialog);
}

QString FileChooser::get_existing_directory(QWidget* parent, const QString& title,
                                            const QString& directory) {
    QFileDialog dialog(parent, title, directory);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::Directory);
    // This option has an effect only in the Directory file mode set just above.
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return run_file_dialog(dialog);
}

QString FileChooser::get_save_file_name(QWidget* parent, const QString& title,
                                        const QString& proposed, const QString& filter) {
    QFileDialog dialog(parent, title, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // A full path also moves the dialog to its folder, which is why the constructor gets no
    // directory.
    dialog.selectFile(proposed);
    return run_file_dialog(dialog);
}

FileChooser::SaveChoice FileChooser::choose_save_file(QWidget* parent, const QString& title,
                                                      const QString& proposed,
                                                      const QString& filters,
                                                      const QString& selected_filter) {
    QFileDialog dialog(parent, title, QString(), filters);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.selectNameFilter(selected_filter);
    if (!proposed.isEmpty()) {
        dialog.selectFile(proposed);
    }
    const QString path = run_file_dialog(dialog);
    // The filter is read after the run, so it is the one the user left selected; on cancel both
    // texts are empty.
    return {path, path.isEmpty() ? QString() : dialog.selectedNameFilter()};
}

} // namespace divuzez
