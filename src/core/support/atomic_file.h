#pragma once

#include "core/support/file_write_result.h"

#include <QByteArrayView>
#include <QString>

class QImage;

// The one way the program writes a file: projects, settings, backups of
// settings, speaker profiles, configuration, reports and pictures.
//
// The bytes go to a new temporary file in the destination's folder; every
// step is checked (create, write, flush to the disk, close) before the
// temporary file is renamed over the destination in one step. Any failure
// removes the temporary file and leaves the destination as it was, so a full
// or read-only disk never turns a file into an empty or partial one. A
// destination that is a symbolic link is written through to the file it
// names; one that is a folder or a device is refused.
namespace divuzez::atomic_file {

FileWriteResult write(const QString& path, QByteArrayView bytes);

// Encodes the picture (format as QImageWriter names it, "PNG", "JPEG", ...;
// quality -1 for the encoder's default) and writes it like `write`.
FileWriteResult write_image(const QString& path, const QImage& image, const char* format,
                            int quality = -1);

// Creates the destination's folder and its parents when they are missing.
FileWriteResult make_parent_folder(const QString& path);

// Lets a test see how the program copes with a failing disk: while an
// instance lives, every write to a file called `file_name` (every write when
// it is empty) fails at `step` with the system error `error_number`, exactly
// where the system would report it. A write failing at Step::Write has put
// half of its bytes into the temporary file first, as a disk filling up does.
// One fault at a time.
class InjectedWriteFault {
public:
    InjectedWriteFault(FileWriteResult::Step step, int error_number, QString file_name = {});
    ~InjectedWriteFault();
    InjectedWriteFault(const InjectedWriteFault&) = delete;
    InjectedWriteFault& operator=(const InjectedWriteFault&) = delete;
};

} // namespace divuzez::atomic_file
