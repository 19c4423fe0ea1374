#pragma once

#include <QWidget>

namespace divuzez {

class NavigationBar;

// One tab of the project editor (the zones page, the plotter page). Each page
// carries the navigation controls in its toolbar and is told which project
// the project browser selected.
class EditorPage : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

    virtual NavigationBar* toolbar() const = 0;

public slots:
    virtual void set_current_project(const QString& project_id, const QString& name) = 0;
};

} // namespace divuzez
