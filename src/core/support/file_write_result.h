#pragma once

#include <QString>

namespace divuzez {

// How a write of one file ended. A failed write names the step that failed and
// the system's error number, so that the user is told why ("the disk is full")
// and the log keeps the details.
struct FileWriteResult {
    enum class Step {
        None,    // the file was written and replaced
        Folder,  // creating the destination's folder
        Encode,  // turning the content into bytes (a picture's encoder)
        Check,   // the destination is a folder or a device, not a file
        Open,    // creating the temporary file beside the destination
        Write,   // writing the bytes into it
        Sync,    // flushing them to the disk
        Close,   // closing it (network disks report late failures here)
        Replace, // moving it over the destination
    };

    QString path;
    Step failed_step = Step::None;
    int error_number = 0; // errno of the failed step, 0 when there is none

    static FileWriteResult success(const QString& path) { return {path, Step::None, 0}; }
    static FileWriteResult failure(const QString& path, Step step, int error_number) {
        return {path, step, error_number};
    }

    bool ok() const { return failed_step == Step::None; }
    explicit operator bool() const { return ok(); }

    // Why the write failed, in words a user understands: "the disk is full",
    // "the disk is read-only", "permission denied", ... Empty on success.
    QString reason() const;
    // The reason with the file: "the disk is full (/home/ana/plan.json)".
    QString message() const;
    // For the log: the step and the system's own text, e.g. "writing the
    // temporary file failed: No space left on device (errno 28)".
    QString detail() const;
};

} // namespace divuzez
