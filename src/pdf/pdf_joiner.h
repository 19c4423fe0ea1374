#pragma once

#include <QString>
#include <QStringList>

namespace divuzez {

// Writes the pages of `parts`, in order, into one PDF file at `output` (a
// new file; the caller moves it into place). False with the reason in
// `error` when a part cannot be read or the file cannot be written.
bool join_pdf_files(const QStringList& parts, const QString& output, QString* error);

} // namespace divuzez
