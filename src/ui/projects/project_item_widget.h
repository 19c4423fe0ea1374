#pragma once

#include "core/persistence/project_summary.h"
#include "core/support/json_io.h"

#include <QFrame>

class QLabel;

namespace divuzez {

class ThumbnailGenerator;

// One row of the project list: thumbnail, name, short description and dates,
// or for a damaged file its name, the reason and a restore button.
class ProjectItemWidget : public QFrame {
    Q_OBJECT

public:
    explicit ProjectItemWidget(const Json& project, QWidget* parent = nullptr);
    // The row of a project file that cannot be read: its file name, why it
    // cannot be read, and "Restore from Backup…".
    static ProjectItemWidget* damaged(const ProjectSummary& summary, QWidget* parent = nullptr);

    QString project_id() const { return project_id_; }

    static constexpr int THUMBNAIL_WIDTH = 100;
    static constexpr int THUMBNAIL_HEIGHT = 75;
    static constexpr int MIN_ROW_HEIGHT = 90;

signals:
    void clicked(const QString& project_id);
    // "Restore from Backup…" of a damaged row was pressed.
    void restore_requested(const QString& project_id);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* build_thumbnail(const Json& project);
    void update_elided_name();

    // Every row decodes its picture with the same generator.
    static const ThumbnailGenerator& shared_generator();

    QString project_id_;
    QString name_;
    QLabel* name_label_ = nullptr;
};

} // namespace divuzez
