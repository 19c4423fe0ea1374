#pragma once

#include "core/persistence/project_document.h"

#include <QString>
#include <optional>

class QWidget;

namespace divuzez {

// Keeps the window title in step with the open project:
// "Divuzez - {name}" while a named project is shown, "Divuzez" otherwise;
// "Divuzez - {name} (Read-Only)" while it is open read-only.
class WindowContextManager {
public:
    explicit WindowContextManager(QWidget* window);

    void set_project_context(const ProjectDocument& project_data, bool read_only = false);
    void clear_project_context();

    // The stored document, or null.
    const ProjectDocument* get_current_project() const;
    // The stored document's name, or a null text when no document is stored.
    QString get_current_project_name() const;
    bool is_project_loaded() const { return current_project_.has_value(); }
    // Renames the stored document (when there is one) and refreshes the title.
    void update_project_name(const QString& new_name);

    QString base_title() const { return base_title_; }

private:
    void refresh_title();

    QWidget* window_;
    std::optional<ProjectDocument> current_project_;
    bool read_only_ = false;
    QString base_title_;
};

} // namespace divuzez
