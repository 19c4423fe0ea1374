#pragma once

#include <QString>

class QWidget;

namespace divuzez {

// The platform's open- and save-file dialogs, run through DialogResponder so
// that scripted handlers (tests) can choose a file in place of the user: the
// handler receives the QFileDialog, calls selectFile() and returns Accepted.
class FileChooser {
public:
    // The chosen existing file, or empty text when cancelled.
    static QString get_open_file_name(QWidget* parent, const QString& title,
                                      const QString& directory, const QString& filter);
    // The chosen target file (`proposed` is the suggested full path), or empty
    // text when cancelled.
    static QString get_save_file_name(QWidget* parent, const QString& title,
                                      const QString& proposed, const QString& filter);

    // The chosen folder, or empty text when cancelled.
    static QString get_existing_directory(QWidget* parent, const QString& title,
                                          const QString& directory);

    // A target file together with the filter the user left selected (the
    // dialog starts on `selected_filter`). The path is empty when cancelled.
    struct SaveChoice {
        QString path;
        QString filter;
    };
    static SaveChoice choose_save_file(QWidget* parent, const QString& title,
                                       const QString& proposed, const QString& filters,
                                       const QString& selected_filter);
};

} // namespace divuzez
