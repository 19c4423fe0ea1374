#pragma once

#include "core/support/logger.h"

#include <QObject>
#include <QString>

namespace divuzez {

class ZonesView;

// Exports the zones canvas as an image (PNG, JPEG, BMP, TIFF) or an A4 PDF,
// asking for the file and reporting the outcome.
class ExportManager : public QObject {
    Q_OBJECT

public:
    static const QString FILTERS;

    ExportManager(ZonesView& view, QObject* parent = nullptr);

    // The whole flow; returns true when a file was written.
    bool export_image();

    // The filter preselected for a floor plan with this file suffix.
    static QString filter_for_suffix(const QString& suffix);
    // `path` with the chosen filter's extension appended when it lacks it.
    static QString path_with_extension(const QString& path, const QString& filter);
    // The image format written for a path ("PNG", "JPEG", ...).
    static const char* image_format_for(const QString& path);

signals:
    void status_message(const QString& text);

private:
    ZonesView& view_;
    Logger log_;
};

} // namespace divuzez
