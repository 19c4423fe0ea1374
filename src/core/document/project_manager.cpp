/*
 * Keeps one project open at a time and carries it between its file and the undoable design.
 * Loading, creating and restoring the open project all end in open_document, which swaps id,
 * document, lock, scale and design in a fixed order. Saving goes the other way: design and scale
 * are written back into the document before Storage stores it. The design is opened on a pointer
 * to the document held here, so close_project detaches it before dropping that document. Unsaved
 * work is details_modified_ or an undo stack away from its clean state, and updating_ mutes
 * marking and scale recording.
 */
#include "core/document/project_manager.h"

#include "core/persistence/local_time.h"
#include "core/persistence/project_id.h"
#include "core/persistence/project_scale.h"
#include "core/persistence/thumbnail_placeholder.h"

#include <QFileInfo>
#include <algorithm>
#include <array>
#include <string_view>

namespace divuzez {

namespace {

// Sections the editor owns; edited project details never replace them. The
// speaker lines' voltage is a detail of the project dialog; the rest of the
// speaker lines belong to the editor.
constexpr std::array<std::string_view, 10> EDITOR_KEYS = {"id",
                                                          "scale_data",
                                                          "zones_data",
                                                          "speaker_layout",
                                                          "obstruction_layout",
                                                          "preview_thumbnail",
                                                          "head_end",
                                                          "drop_length_ft",
                                                          "circuits",
                                                          "amplifiers"};

// Compares the whole key, case included. The array's declared size has to match its entries: a
// spare slot would hold an empty view, and the empty key would then count as the editor's.
bool is_editor_key(std::string_view key) {
    return std::find(EDITOR_KEYS.begin(), EDITOR_KEYS.end(), key) != EDITOR_KEYS.end();
}

} // namespace

// Sets the update guard for the lifetime of one call, clearing it on every exit.
class ProjectManager::UpdateGuard {
public:
    // The destructor writes false, not the earlier value, so guards must not be nested: the inner
    // one would unmute the rest of the outer call. Copying is deleted because a copy going out of
    // scope would clear the flag early in the same way.
    explicit UpdateGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~UpdateGuard() { flag_ = false; }
    UpdateGuard(const UpdateGuard&) = delete;
    UpdateGuard& operator=(const UpdateGuard&) = delete;

private:
    bool& flag_;
};

// Storage is held by reference and has to outlive the manager. The scale manager and the design
// are not built here but on first use.
ProjectManager::ProjectManager(Storage& storage, QObject* parent)
    : QObject(parent), storage_(storage), recovery_(storage.backups_dir()),
      log_(get_logger("project_manager")) {}

ProjectManager::~ProjectManager() {
    // The design goes after the open document; a clean-state change while it
    // is taken down must not reach a half-destroyed manager (and remove the
    // recovery copy of work a quit without closing leaves behind). Floor-plan
    // copies stay too: a recovery copy may name one that was never saved.
    if (design_)
        disconnect(&design_->undo_stack(), nullptr, this, nullptr);
}

// The callback captures `this`, so the scale manager must not outlive this object; it is owned
// here for that reason.
ScaleManager& ProjectManager::get_scale_manager() {
    if (!scale_manager_)
        scale_manager_ = std::make_unique<ScaleManager>([this] { on_scale_changed(); });
    return *scale_manager_;
}

// One DesignDocument serves all projects opened in turn, so the connection is made once, together
// with the object. scale_manager_ is declared before design_ and is therefore destroyed after the
// design built on it.
DesignDocument& ProjectManager::design() {
    if (!design_) {
        design_ = std::make_unique<DesignDocument>(get_scale_manager());
        // cleanChanged fires when the clean state is entered or left, not at each step. With
        // details_modified_ still set, a clean stack does not drop the recovery copy, because the
        // details are unsaved work too.
        connect(&design_->undo_stack(), &QUndoStack::cleanChanged, this, [this] {
            // Undone back to the saved state: nothing is left to recover.
            if (!has_unsaved_changes())
                drop_recovery();
            emit project_changed();
        });
    }
    return *design_;
}

// The pointer leads into the optional itself: it dangles after close_project, and after another
// project is opened it shows that project's document. Don't keep it across either call.
ProjectDocument* ProjectManager::get_current_project_data() {
    return current_project_data_ ? &*current_project_data_ : nullptr;
}

void ProjectManager::load_scale(const ProjectDocument& document, ScaleManager& scale) {
    load_project_scale(document, scale);
}

// While the guard lives, on_scale_changed and mark_modified return at once, so taking over a
// stored scale cannot become an undo step or mark a freshly opened project as modified.
void ProjectManager::load_scale_from(const ProjectDocument& document) {
    const UpdateGuard guard(updating_);
    load_scale(document, get_scale_manager());
}

// Does not ask about unsaved work: the caller settles that first. The two clean-up calls work on
// current_project_id_ and saved_floor_plan_path_, so they have to run before these are
// overwritten; later they would clean up after the new project instead of the one being left.
void ProjectManager::open_document(ProjectDocument document, std::unique_ptr<ProjectLock> lock,
                                   OpenMode mode) {
    // The project being left was saved or its changes given up.
    drop_recovery();
    if (current_project_data_)
        remove_unused_floor_plans(false);
    current_project_id_ = document.id();
    current_project_data_ = std::move(document);
    read_only_ = mode == OpenMode::ReadOnly;
    const std::optional<QString> path = storage_.project_file_path(current_project_id_);
    // A lock handed in replaces the held one, which is let go after the new one was acquired.
    // Without one, the held lock stays if the same file is opened again for editing, as when its
    // backup is restored. A read-only opening or another file releases it; otherwise others would
    // be kept out of a project no longer edited here.
    if (lock)
        lock_ = std::move(lock);
    else if (read_only_ || !lock_ || !path || lock_->file_path() != *path)
        lock_.reset();
    remember_disk_state();
    load_scale_from(*current_project_data_);
    open_design();
    // The path is asked of the design, so this has to follow open_design.
    saved_floor_plan_path_ = design().floor_plan_path();
    details_modified_ = false;
}

// A missing zones section, a missing or empty path and a file that cannot be located each leave
// `plan` null. The design is then opened without a plan, so a lost picture does not keep the
// project from opening.
void ProjectManager::open_design(bool reuse_plan) {
    const ZonesData* section = current_project_data_->zones_data();
    const std::optional<QString> stored = section ? section->background_path() : std::nullopt;
    std::shared_ptr<const FloorPlan> plan;
    if (stored && !stored->isEmpty()) {
        const std::optional<QString> file =
            storage_.locate_floor_plan(current_project_id_, *stored);
        const std::shared_ptr<const FloorPlan>& shown = design().floor_plan();
        if (!file) {
            LOG_WARNING(log_, "Floor plan not found: {}", *stored);
        } else if (reuse_plan && shown && shown->source_path() == *file) {
            // Sharing the pointer saves decoding the file again, and the extra reference keeps the
            // plan alive while the design is opened anew.
            plan = shown;
        } else {
            FloorPlan::Loaded loaded = FloorPlan::load(*file);
            if (!loaded.plan)
                LOG_WARNING(log_, "Floor plan {} not shown: {}", *file, loaded.error);
            plan =
                DesignDocument::with_stored_layers(std::move(loaded.plan), *current_project_data_);
        }
    }
    design().open(&*current_project_data_, std::move(plan));
}

// Builds the list of plans to keep; Storage removes the rest. Both the stored path and the file it
// was located at go in, as the two texts can differ. Leaving a project passes false because its
// undo history ends there; a save passes true because undo can still bring an older plan back.
void ProjectManager::remove_unused_floor_plans(bool keep_history) {
    QStringList keep;
    if (saved_floor_plan_path_) {
        keep.append(*saved_floor_plan_path_);
        if (const std::optional<QString> file =
                storage_.locate_floor_plan(current_project_id_, *saved_floor_plan_path_))
            keep.append(*file);
    }
    if (keep_history && design_)
        keep.append(design_->floor_plan_paths_in_history());
    storage_.remove_unused_floor_plans(current_project_id_, keep);
}

// The order matters: the clean-up needs the id and the saved plan path, and the design has to let
// go of the document before reset() destroys it. The id becomes JSON null, which save_project and
// get_project_history test for.
void ProjectManager::close_project() {
    drop_recovery();
    if (current_project_data_)
        remove_unused_floor_plans(false);
    saved_floor_plan_path_.reset();
    design().open(nullptr);
    current_project_id_ = nullptr;
    current_project_data_.reset();
    details_modified_ = false;
    read_only_ = false;
    lock_.reset();
    disk_state_.reset();
}

bool ProjectManager::load_project(const Json& project_id, OpenMode mode) {
    if (project_id.is_null()) {
        LOG_ERROR(log_, "No project ID given to load");
        return false;
    }
    // The lock is taken before the file is read, so another editor that respects locks cannot
    // change it in between. If reading fails, the local `lock` is released on return and the
    // project open before stays open with its own lock. A read-only load asks for no lock.
    try {
        std::unique_ptr<ProjectLock> lock;
        if (mode == OpenMode::Edit && !lock_for_edit(project_id, lock))
            return false;
        std::optional<ProjectDocument> document = storage_.load_project(project_id);
        if (!document) {
            LOG_ERROR(log_, "Failed to load project {}", project_id.dump());
            return false;
        }
        open_document(std::move(*document), std::move(lock), mode);
        // open_document took the id from the document; the one the caller asked for replaces it,
        // so get_current_project_id returns the id as it was requested.
        current_project_id_ = project_id;
        LOG_INFO(log_, "Project loaded: {} - {}", project_id.dump(), current_project_data_->name());
        emit project_loaded(*current_project_data_);
        return true;
    } catch (const std::exception& e) {
        LOG_ERROR(log_, "Error loading project {}: {}", project_id.dump(), e.what());
        return false;
    }
}

bool ProjectManager::save_project() {
    last_save_error_.clear();
    if (current_project_id_.is_null() || !current_project_data_) {
        LOG_WARNING(log_, "No project loaded to save");
        last_save_error_ = Storage::not_saved(QStringLiteral("no project is open"));
        return false;
    }
    if (read_only_) {
        LOG_WARNING(log_, "Project {} is open read-only; not saved", current_project_id_.dump());
        return false;
    }
    try {
        ProjectDocument& document = *current_project_data_;
        // Decides whether the thumbnail is drawn again. A save without changes keeps the stored
        // picture, and so does a renderer result that is empty.
        const bool changed = has_unsaved_changes();
        design().write_into_project();
        document.set("scale_data", get_scale_manager().get_scale_data());
        if (changed) {
            const QString thumbnail = generate_thumbnail();
            if (!thumbnail.isEmpty())
                document.set("preview_thumbnail", thumbnail.toStdString());
        }
        document.set("last_modified", iso_local_now().toStdString());
        QString reason;
        // On failure the method leaves before the flags are reset and the recovery copy is
        // dropped, so the project still counts as modified and the work stays recoverable.
        if (!storage_.save_project(document, &reason)) {
            LOG_ERROR(log_, "Failed to save project: {}", reason);
            last_save_error_ = Storage::not_saved(reason);
            return false;
        }
        // The fingerprint has to be taken after the write, or changed_on_disk would report this
        // save as somebody else's.
        remember_disk_state();
        drop_recovery();
        reset_modification_flags();
        // The saved project now names its plan: copies of plans it replaced
        // go, except those a step of the history can bring back.
        saved_floor_plan_path_ = design().floor_plan_path();
        remove_unused_floor_plans(true);
        LOG_INFO(log_, "Project saved: {} - {}", document.id_text(), document.name());
        emit project_saved(document);
        return true;
    } catch (const std::exception& e) {
        LOG_ERROR(log_, "Error saving project: {}", e.what());
        last_save_error_ = Storage::not_saved(QString::fromUtf8(e.what()));
        return false;
    }
}

void ProjectManager::mark_modified() {
    if (updating_)
        return;
    details_modified_ = true;
    emit project_changed();
}

// Either source is enough: with edited details and every design step undone the stack is clean,
// yet the result is true. design_ is read directly because design() would create one and is not
// const.
bool ProjectManager::has_unsaved_changes() const {
    return details_modified_ || (design_ && !design_->undo_stack().isClean());
}

bool ProjectManager::update_project_data(const Json& data, const QString& section) {
    if (!current_project_data_) {
        LOG_WARNING(log_, "No project loaded to update");
        return false;
    }
    try {
        if (section.isEmpty()) {
            if (!data.is_object()) {
                LOG_ERROR(log_, "Project data to update must be an object, got {}",
                          data.type_name());
                return false;
            }
            // Merging happens in the open document itself, and the design is not reopened on this
            // path.
            current_project_data_->merge(data);
            mark_modified();
            return true;
        }
        const bool zones_section = section == QLatin1String("zones_data");
        if (zones_section && !data.is_object()) {
            LOG_ERROR(log_, "Zones data to update must be an object, got {}", data.type_name());
            return false;
        }
        current_project_data_->set(section.toStdString(), data);
        // A replaced section is a new design: its history no longer applies.
        if (zones_section || section == QLatin1String("speaker_layout") ||
            section == QLatin1String("obstruction_layout"))
            open_design(true);
        // Replacing a section is not an undo step, so the stack cannot show it as unsaved;
        // details_modified_ carries that until the next save or opening.
        mark_modified();
        return true;
    } catch (const std::exception& e) {
        LOG_ERROR(log_, "Error updating project data: {}", e.what());
        return false;
    }
}

bool ProjectManager::update_project_details(const Json& details) {
    if (!current_project_data_) {
        LOG_WARNING(log_, "No project loaded to update");
        return false;
    }
    if (!details.is_object()) {
        LOG_ERROR(log_, "Project details must be an object, got {}", details.type_name());
        return false;
    }
    // An empty stem has to be refused on its own, since two empty optionals compare equal. Details
    // without an id yield a JSON null here.
    const auto open_stem = project_id_stem(current_project_id_);
    const auto details_stem = project_id_stem(details.value("id", Json()));
    if (!open_stem || open_stem != details_stem) {
        LOG_WARNING(log_, "Project details for {} do not belong to the open project {}",
                    details.value("id", Json()).dump(), current_project_id_.dump());
        return false;
    }
    try {
        // Given `name` and `zones_data`, for example, the name is taken over and the zones are
        // skipped. mark_modified is not called, as the file already holds these values.
        for (const auto& [key, value] : details.items()) {
            if (!is_editor_key(key))
                current_project_data_->set(key, value);
        }
        // The browser wrote these details into the file itself: the file as
        // it is now is what this document knows about.
        remember_disk_state();
        LOG_INFO(log_, "Project details updated: {} - {}", *open_stem,
                 current_project_data_->name());
        return true;
    } catch (const std::exception& e) {
        LOG_ERROR(log_, "Error updating project details: {}", e.what());
        return false;
    }
}

std::optional<ProjectDocument> ProjectManager::create_new_project(const QString& name,
                                                                  const QString& description,
                                                                  const Json& extra) {
    last_save_error_.clear();
    if (name.isEmpty()) {
        LOG_ERROR(log_, "Project name is required");
        last_save_error_ = Storage::not_saved(QStringLiteral("the project needs a name"));
        return std::nullopt;
    }
    try {
        const std::int64_t id = storage_.new_project_id();
        const std::string now = iso_local_now().toStdString();
        ProjectDocument document;
        document.set("id", id);
        document.set("name", name.toStdString());
        document.set("description", description.toStdString());
        document.set("created_at", now);
        document.set("last_modified", now);
        document.set("app_version", Storage::VERSION);
        document.set("scale_data", get_scale_manager().get_scale_data());
        // These keys are written last and so win over the defaults above, name and scale included.
        // `id` is left out because the file is stored under the new id.
        if (extra.is_object()) {
            for (const auto& [key, value] : extra.items()) {
                if (key != "id")
                    document.set(key, value);
            }
        }
        QString reason;
        if (!storage_.save_project(document, &reason)) {
            LOG_ERROR(log_, "Failed to create new project: {}", reason);
            last_save_error_ = Storage::not_saved(reason);
            return std::nullopt;
        }
        std::unique_ptr<ProjectLock> lock;
        // The result is not checked: the id was just handed out, and with an empty `lock` the
        // project is opened for editing all the same. open_document gets a copy, as `document` is
        // also the return value.
        lock_for_edit(document.id(), lock);
        open_document(document, std::move(lock), OpenMode::Edit);
        storage_.add_to_recent_projects(document.id(), document.name());
        LOG_INFO(log_, "New project created: {} - {}", document.id_text(), document.name());
        emit project_loaded(*current_project_data_);
        return document;
    } catch (const std::exception& e) {
        LOG_ERROR(log_, "Error creating project: {}", e.what());
        last_save_error_ = Storage::not_saved(QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

// The id is the creation time in whole seconds; a second project created
// within the same second takes the next free second so that it never
// replaces the first one's file.
void ProjectManager::reset_modification_flags() {
    // Read first, since the next two lines change the answer. details_modified_ is cleared before
    // setClean because the cleanChanged handler asks has_unsaved_changes and drops the recovery
    // copy on false. If just the details were modified, the stack was clean already and emits
    // nothing, so the signal has to come from here.
    const bool was_modified = has_unsaved_changes();
    details_modified_ = false;
    design().undo_stack().setClean();
    if (was_modified)
        emit project_changed();
}

// No renderer, an empty result and a std::exception all lead to the placeholder, so a picture that
// cannot be drawn does not make save_project fail.
QString ProjectManager::generate_thumbnail(int width, int height) {
    if (thumbnail_renderer_) {
        try {
            const QString rendered = thumbnail_renderer_(width, height);
            if (!rendered.isEmpty())
                return rendered;
            LOG_WARNING(log_, "Zones view could not be rendered, using the placeholder thumbnail");
        } catch (const std::exception& e) {
            LOG_ERROR(log_, "Error generating thumbnail: {}", e.what());
        }
    }
    return thumbnail::generate_placeholder(width, height);
}

std::optional<std::vector<BackupInfo>> ProjectManager::get_project_history() const {
    if (current_project_id_.is_null())
        return std::nullopt;
    return storage_.get_project_backups(current_project_id_);
}

bool ProjectManager::restore_backup(const QString& backup_path) {
    if (backup_path.isEmpty() || !QFileInfo(backup_path).isFile()) {
        LOG_ERROR(log_, "Backup file does not exist: {}", backup_path);
        return false;
    }
    try {
        std::optional<ProjectDocument> restored = storage_.restore_backup(backup_path);
        if (!restored) {
            LOG_ERROR(log_, "Failed to restore backup: {}", backup_path);
            return false;
        }
        // A backup of another project is restored in storage and leaves the open one alone. The
        // check of open_stem is needed with no project open, where two empty stems would compare
        // equal.
        const auto open_stem = project_id_stem(current_project_id_);
        if (open_stem && open_stem == project_id_stem(restored->id())) {
            const Json open_id = current_project_id_;
            // No lock is passed: open_document keeps the one already held for this file. The mode
            // is carried over so that restoring does not turn a read-only project into an editable
            // one.
            open_document(std::move(*restored), nullptr,
                          read_only_ ? OpenMode::ReadOnly : OpenMode::Edit);
            current_project_id_ = open_id;
            emit project_loaded(*current_project_data_);
        }
        LOG_INFO(log_, "Backup restored: {}", backup_path);
        return true;
    } catch (const std::exception& e) {
        LOG_ERROR(log_, "Error restoring backup {}: {}", backup_path, e.what());
        return false;
    }
}

// mark_modified is not used here: the recorded step takes the undo stack off its clean state, and
// undoing it can make the project count as unmodified again. With details_modified_ set that would
// not happen.
void ProjectManager::on_scale_changed() {
    if (updating_)
        return;
    // The user changed the scale: one undoable step that also recomputes
    // every zone's area.
    design().record_scale_change();
    emit scale_changed();
}

} // namespace divuzez
