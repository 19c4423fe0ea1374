/*
 * Composes the main window's title from a stored copy of the open project, its read-only flag and
 * a fixed base title. Each method that changes this state ends in refresh_title, which builds the
 * whole text afresh.
 */
#include "ui/main_window/window_context_manager.h"

#include "ui/main_window/ui_constants.h"

#include <QWidget>

namespace divuzez {

WindowContextManager::WindowContextManager(QWidget* window)
    : window_(window), base_title_(QString::fromUtf8(AppInfo::WINDOW_TITLE)) {
    refresh_title();
}

void WindowContextManager::set_project_context(const ProjectDocument& project_data,
                                               bool read_only) {
    current_project_ = project_data;
    read_only_ = read_only;
    refresh_title();
}

void WindowContextManager::clear_project_context() {
    current_project_.reset();
    read_only_ = false;
    refresh_title();
}

const ProjectDocument* WindowContextManager::get_current_project() const {
    // Leads into the optional's own storage, so it must not be kept past clear_project_context.
    return current_project_ ? &*current_project_ : nullptr;
}

QString WindowContextManager::get_current_project_name() const {
    return current_project_ ? current_project_->name() : QString();
}

void WindowContextManager::update_project_name(const QString& new_name) {
    if (!current_project_) {
        return;
    }
    current_project_->set("name", new_name.toStdString());
    refresh_title();
}

void WindowContextManager::refresh_title() {
    if (window_ == nullptr) {
        return;
    }
    const QString name = current_project_ ? current_project_->name().trimmed() : QString();
    // A name of only spaces counts as no name, and the read-only mark is then left out too.
    if (name.isEmpty()) {
        window_->setWindowTitle(base_title_);
        return;
    }
    // One arg call fills both places, so a project name containing "%2" stays as typed.
    QString title = QStringLiteral("%1 - %2").arg(base_title_, name);
    if (read_only_) {
        title += QStringLiteral(" (Read-Only)");
    }
    window_->setWindowTitle(title);
}

} // namespace divuzez
