/*
 * Puts a set of project keys to their later values on redo and to their earlier ones on undo;
 * QUndoStack::push calls redo, so pushing the command makes the change.
 */
#include "core/document/project_keys_command.h"

#include "core/document/design_document.h"

namespace divuzez {

ProjectKeysCommand::ProjectKeysCommand(DesignDocument& document, Values before, Values after,
                                       const QString& text)
    : QUndoCommand(text), document_(document), before_(std::move(before)),
      after_(std::move(after)) {}

void ProjectKeysCommand::redo() {
    document_.apply_project_keys(after_);
}

void ProjectKeysCommand::undo() {
    document_.apply_project_keys(before_);
}

} // namespace divuzez
