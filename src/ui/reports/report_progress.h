#pragma once

#include <QProgressDialog>
#include <QString>

namespace divuzez {

class ReportGenerator;

// The busy indicator while reports are written: a window-modal progress
// dialog naming the report being written, a wait cursor, and the
// generator's progress hook, which lets the window repaint between the
// pictures of a long report. A batch can be cancelled; the cancel takes
// effect between files, so no file is left half written.
class ReportProgress {
public:
    // `file_count` files will be written; with more than one the dialog
    // counts them and offers Cancel.
    ReportProgress(QWidget* parent, ReportGenerator& generator, int file_count);
    ~ReportProgress();
    ReportProgress(const ReportProgress&) = delete;
    ReportProgress& operator=(const ReportProgress&) = delete;

    // Names the next file ("the speaker report", its path); false when the
    // user has cancelled, in which case that file must not be written.
    bool begin_file(const QString& report_name, const QString& file_path);
    bool cancelled() const { return dialog_.wasCanceled(); }

private:
    void keep_alive() const;
    void show_now();

    static constexpr qint64 EXPOSE_WAIT_MS = 300;

    ReportGenerator& generator_;
    QProgressDialog dialog_;
    int file_count_;
    int files_begun_ = 0;
};

} // namespace divuzez
