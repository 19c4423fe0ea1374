#pragma once

#include "ui/editor/editor_page.h"

class QLabel;

namespace divuzez {

class NavigationBar;

// A bare editor page: its toolbar carries the navigation controls and the
// page shows which project it was given. Stands in for an editor page that
// is not available in this build.
class EditorPlaceholderTab : public EditorPage {
    Q_OBJECT

public:
    EditorPlaceholderTab(const QString& page_title, QWidget* parent = nullptr);

    NavigationBar* toolbar() const override { return toolbar_; }

    // Shows the project chosen in the project browser.
    void set_current_project(const QString& project_id, const QString& name) override;
    QString current_project_id() const { return current_project_id_; }

private:
    NavigationBar* toolbar_ = nullptr;
    QLabel* body_label_ = nullptr;
    QString page_title_;
    QString current_project_id_;
};

} // namespace divuzez
