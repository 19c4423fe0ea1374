#pragma once

#include <QObject>
#include <QTimer>

namespace divuzez {

class ProjectManager;

// Every `interval` seconds, while the open project has unsaved changes and
// is open for editing, has the project manager write its recovery copy.
class Autosave : public QObject {
    Q_OBJECT

public:
    explicit Autosave(ProjectManager& project_manager, QObject* parent = nullptr);

    // Zero or less turns autosave off.
    void set_interval(int seconds);
    int interval() const { return interval_; }

    // One autosave step, as the timer runs it.
    void run_once();

private:
    ProjectManager& project_manager_;
    QTimer timer_;
    int interval_ = 0;
};

} // namespace divuzez
