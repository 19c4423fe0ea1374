#pragma once

#include "core/support/json_io.h"

#include <QString>
#include <QUndoCommand>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace divuzez {

class DesignDocument;

// Top-level keys of the project set or removed in one step (the design's
// speaker lines, for instance). A key that was absent is removed again on
// undo, so the project reads back exactly as before.
class ProjectKeysCommand : public QUndoCommand {
public:
    // key -> value; nothing for a key that is (or was) absent.
    using Values = std::vector<std::pair<std::string, std::optional<Json>>>;

    ProjectKeysCommand(DesignDocument& document, Values before, Values after, const QString& text);
    void redo() override;
    void undo() override;

private:
    DesignDocument& document_;
    Values before_;
    Values after_;
};

} // namespace divuzez
