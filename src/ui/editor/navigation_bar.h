#pragma once

#include "ui/editor/editor_tab.h"

#include <QWidget>

class QButtonGroup;
class QLabel;
class QPushButton;

namespace divuzez {

class ProjectNameLabel;

// The navigation controls at the start of an editor toolbar: a "← Projects"
// link, the project name with a dot marking unsaved changes, the
// Zones / Speaker Plotter toggle and a Save button.
class NavigationBar : public QWidget {
    Q_OBJECT

public:
    explicit NavigationBar(QWidget* parent = nullptr);

    // An empty name shows "No Project".
    void set_project_name(const QString& name);
    void set_modified(bool modified);
    // Checks the toggle of `tab` without emitting tab_changed.
    void set_active_tab(EditorTab tab);

    // The Save button; a page toolbar may move it to its own far end (its
    // click still emits save_requested).
    QPushButton* save_button() const { return save_button_; }

    QString project_name() const;
    bool is_modified() const;
    EditorTab active_tab() const;

signals:
    void back_requested();
    void save_requested();
    // The user picked the editor tab `tab` (never the one already shown).
    void tab_changed(divuzez::EditorTab tab);

private:
    void on_toggle_clicked(int id);

    ProjectNameLabel* name_label_ = nullptr;
    QLabel* modified_dot_ = nullptr;
    QButtonGroup* toggle_group_ = nullptr;
    QPushButton* save_button_ = nullptr;
    EditorTab last_tab_ = EditorTab::Zones; // set active last; a click does not re-request it
};

} // namespace divuzez
