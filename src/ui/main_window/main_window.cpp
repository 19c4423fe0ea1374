/*
 * Drives the main window from start-up to close, standing between the project manager, which holds
 * the open design, and the tabs, menus, title and status bar that show it. User actions enter
 * through wrapped methods that turn an exception into a default result; they first settle unsaved
 * changes, then have the manager open or save, and then bring the window into line with it.
 * Opening runs through read_project_into_pages and show_opened_project, saving through
 * save_project_now. The editor pages are built late, after the first paint or when an accessor
 * needs them, so code that reads the pages has to allow for their absence or ask for the build.
 * Closing asks about unsaved changes, stores the window settings and only then takes the pages and
 * connections apart.
 */
#include "ui/main_window/main_window.h"

#include "core/document/autosave.h"
#include "core/document/design_document.h"
#include "core/document/project_manager.h"
#include "core/persistence/sample_project.h"
#include "core/persistence/storage.h"
#include "core/plotter/speaker_data_manager.h"
#include "core/plotter/speaker_layout.h"
#include "core/reports/report_generator.h"
#include "core/reports/report_zones_data.h"
#include "core/reports/visual_report_formatter.h"
#include "core/support/app_paths.h"
#include "ui/dialogs/alert_dialog.h"
#include "ui/dialogs/choice_dialog.h"
#include "ui/dialogs/confirm_dialog.h"
#include "ui/dialogs/dialog_responder.h"
#include "ui/dialogs/unsaved_changes_dialog.h"
#include "ui/main_window/error_wrappers.h"
#include "ui/main_window/menu_manager.h"
#include "ui/main_window/messages.h"
#include "ui/main_window/tab_manager.h"
#include "ui/main_window/ui_constants.h"
#include "ui/main_window/window_context_manager.h"
#include "ui/plotter/plotter_tab.h"
#include "ui/projects/project_tab.h"
#include "ui/projects/thumbnail_generator.h"
#include "ui/reports/report_generator_factory.h"
#include "ui/reports/report_menu_helper.h"
#include "ui/styles/main_window_styling.h"
#include "ui/zones/zones_tab.h"
#include "ui/zones/zones_view.h"

#include <QApplication>
#include <QCloseEvent>
#include <QImageReader>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <stdexcept>

namespace divuzez {

namespace {

QString text(const char* message) {
    return QString::fromUtf8(message);
}

// Hexadecimal text as written by save_window_settings; nullopt when the text
// is not an even number of hexadecimal digits.
std::optional<QByteArray> decode_hex(const std::string& hex) {
    // Two digits make one byte, so "abc" is refused here, while "ab0c" passes and gives the bytes
    // ab and 0c.
    if (hex.size() % 2 != 0) {
        return std::nullopt;
    }
    // Checked by hand because QByteArray::fromHex skips characters that are not hexadecimal
    // digits: damaged text would come out as shorter, different bytes instead of an error.
    for (const char digit : hex) {
        if (!std::isxdigit(static_cast<unsigned char>(digit))) {
            return std::nullopt;
        }
    }
    return QByteArray::fromHex(QByteArray::fromStdString(hex));
}

// Project ids are whole seconds; pages that carry them as text give them
// back here as numbers, anything else stays text.
Json project_id_from_text(const QString& project_id) {
    bool is_number = false;
    const qlonglong number = project_id.toLongLong(&is_number);
    // The number must print back as the same text. "1700000000" becomes a number, but "007" parses
    // as 7, prints as "7" and so stays text, as does "+5"; text too large for the type fails to
    // parse and stays text too.
    if (is_number && QString::number(number) == project_id) {
        return number;
    }
    return project_id.toStdString();
}

// A message with its `{key}` placeholders filled in.
QString filled(const char* message, std::initializer_list<std::pair<const char*, QString>> values) {
    QString result = QString::fromUtf8(message);
    for (const auto& [key, value] : values) {
        // The key "name" becomes the placeholder "{name}", and each occurrence of it in the
        // message is replaced; a placeholder with no matching value stays in the text.
        result.replace(QStringLiteral("{%1}").arg(QLatin1String(key)), value);
    }
    return result;
}

// "14:32" for a time of today, "2025-03-01 14:32" for an earlier one.
QString short_time(const QDateTime& time) {
    return time.toString(time.date() == QDate::currentDate() ? QStringLiteral("HH:mm")
                                                             : QStringLiteral("yyyy-MM-dd HH:mm"));
}

// The open project's id as text, empty when none is open.
QString open_project_id(const ProjectManager& project_manager) {
    const Json& id = project_manager.get_current_project_id();
    // A text id is taken out as it is, because dump() would wrap it in quotation marks and it
    // would no longer equal the id a page passes in. A numeric id has no quotes, so dump() gives
    // just its digits.
    if (id.is_string()) {
        return QString::fromStdString(id.get<std::string>());
    }
    return id.is_null() ? QString() : QString::fromStdString(id.dump());
}

} // namespace

MainWindow::MainWindow(Storage& storage, const std::function<void()>& await_fonts, QWidget* parent)
    : QMainWindow(parent), storage_(storage), log_(get_logger(AppInfo::LOG_NAME_MAIN_WINDOW)) {
    // The managers come first because everything below uses them: init_ui calls the tab and menu
    // managers, and a failure here is logged and passed on, so no window is constructed without
    // them.
    try {
        project_manager_ = std::make_unique<ProjectManager>(storage_);
        context_manager_ = std::make_unique<WindowContextManager>(this);
        autosave_ = std::make_unique<Autosave>(*project_manager_);
        connect(project_manager_.get(), &ProjectManager::project_changed, this,
                &MainWindow::on_project_changed);
        menu_manager_ = new MenuManager(*this, storage_, *project_manager_);
        tab_manager_ = new TabManager(*this, storage_, *project_manager_);
    } catch (const std::exception& error) {
        LOG_CRITICAL(log_, "Critical error during MainWindow initialization: {}", error.what());
        throw;
    }

    // The order matters: init_ui has the tabs and the menu bar created, and connect_reports then
    // fills the reports menu and asks the tab manager whether the editor pages are already built.
    init_ui(await_fonts);
    tab_manager_->connect_tab_signals();
    connect_reports();

    connect(qApp, &QCoreApplication::aboutToQuit, this,
            [this] { LOG_DEBUG(log_, "Application about to quit"); });
}

// Defined here, where the includes above give the full types of the managers held by unique_ptr,
// which deleting them requires.
MainWindow::~MainWindow() = default;

// Builds one report generator and one set of sources for the window. The sources are callbacks
// that look up the pages and the design when a report is made, so they follow later edits and
// project changes without being set again.
void MainWindow::connect_reports() {
    report_generator_ = make_report_generator(this, &storage_);
    // The sources read the pages only when they exist: before that, no
    // project has been opened and there is nothing drawn or placed.
    // The visual report draws on the floor plan the zones page shows.
    report_generator_->add_visual_formatter(std::make_shared<VisualReportFormatter>(
        ReportPictureSource{&project_manager_->get_scale_manager(), [this]() -> const FloorPlan* {
                                return project_manager_->design().floor_plan().get();
                            }}));
    // Reports take the zones as drawn and the speakers as placed, saved or not.
    const ReportSources sources{[this]() -> std::optional<Json> {
                                    ZonesTab* page = tab_manager_->zones_tab();
                                    // No zones page yet gives nullopt rather than an empty set of
                                    // zones. The tab manager is asked directly, since the window's
                                    // own zones_tab() would build the pages just to answer.
                                    if (page == nullptr)
                                        return std::nullopt;
                                    return zones_data_for_report(
                                        page->zones_view()->get_zones_data(),
                                        project_manager_->get_scale_manager().get_scale_factor());
                                },
                                [this]() -> std::optional<Json> {
                                    DesignDocument& design = project_manager_->design();
                                    if (!design.is_open())
                                        return std::nullopt;
                                    return speaker_layout::for_document(design.speakers().layout());
                                },
                                [this] { return on_save(); }};
    menu_report_helper_ = new ReportMenuHelper(this, *project_manager_, sources, true);
    menu_report_helper_->set_report_generator(report_generator_);
    menu_report_helper_->fill_menu(menu_manager_->reports_menu());
    connect(tab_manager_, &TabManager::editor_pages_ready, this, &MainWindow::connect_page_reports);
    // The signal covers pages built later; this check covers pages that were built before the
    // connection was made, whose signal would have been missed.
    if (tab_manager_->editor_pages_built())
        connect_page_reports();
}

// Hands the sources kept by the menu's report helper on to the helpers on the two editor pages, so
// menu and pages report from the same data. Both pages must exist, as neither pointer is tested.
void MainWindow::connect_page_reports() {
    const ReportSources& sources = menu_report_helper_->sources();
    // A plain generator of its own: the zones page shows no speakers.
    tab_manager_->zones_tab()->report_helper()->set_sources(
        {sources.live_zones, {}, sources.save_project});
    PlotterTab* plotter = tab_manager_->plotter_tab();
    plotter->report_helper()->set_sources(sources);
    plotter->report_helper()->set_report_generator(report_generator_);
}

bool MainWindow::event(QEvent* event) {
    // The base class handles the event first, so the paint has been dealt with before the build is
    // queued.
    const bool handled = QMainWindow::event(event);
    // The flag lets only the first paint queue the build; later paints pass straight through. Code
    // that needs a page sooner can still have it built through zones_tab(), plotter_tab() or
    // tab_widget().
    if (event->type() == QEvent::Paint && !editor_build_queued_) {
        // Queued once, so the first frame reaches the screen before the build starts.
        editor_build_queued_ = true;
        QTimer::singleShot(0, tab_manager_, &TabManager::ensure_editor_pages);
    }
    return handled;
}

// Sets up the window in a fixed order. If a step throws, the failure is logged as critical and
// thrown again, but handle_ui_errors stops it there: the remaining steps are skipped and the
// constructor carries on after this call.
void MainWindow::init_ui(const std::function<void()>& await_fonts) {
    error_wrappers::handle_ui_errors("init_ui", [this, &await_fonts] {
        try {
            setWindowTitle(text(AppInfo::WINDOW_TITLE));
            setMinimumSize(UIConstants::MIN_WINDOW_WIDTH, UIConstants::MIN_WINDOW_HEIGHT);
            set_window_icon();
            // Has an error wrapper of its own, so stored settings that cannot be read do not end
            // the set-up at this point.
            restore_window_settings();
            QCoreApplication::setAttribute(Qt::AA_SynthesizeMouseForUnhandledTouchEvents,
                                           UIConstants::TOUCH_SYNTHESIZE_MOUSE);
            // The status bar made by the styling is the first widget to
            // measure its text.
            if (await_fonts)
                await_fonts();
            // Styled before the pages and bars exist, so that each widget is
            // polished once under the window's sheet rather than polished
            // and then restyled when the sheet arrives.
            apply_professional_main_window_styling(this);
            // Pages, then status bar, then menus. The status label does not exist until
            // create_status_bar has run, which is why set_status_text tests for it.
            tab_manager_->create_tabs();
            create_status_bar();
            menu_manager_->create_menu_bar();
        } catch (const std::exception& error) {
            LOG_CRITICAL(log_, "Critical error during UI initialization: {}", error.what());
            throw;
        }
    });
}

void MainWindow::set_window_icon() {
    const QString icon_path =
        app_paths::data_dir() + QStringLiteral("/resources/AppIcon_preview.png");
    // Read as PNG only: a reader left to guess the format, like an icon made
    // from a file name, first loads every image and icon plugin to ask each
    // about the file, which costs start-up time.
    QImageReader reader(icon_path, "png");
    reader.setAutoDetectImageFormat(false);
    // A missing or unreadable file gives a null image, and the application then simply keeps the
    // icon it has.
    if (const QImage image = reader.read(); !image.isNull()) {
        QApplication::setWindowIcon(QIcon(QPixmap::fromImage(image)));
    }
}

void MainWindow::create_status_bar() {
    status_label_ = new QLabel(text(Messages::READY), this);
    // The error wrappers look the label up by this name when they report a failure; with another
    // name their status messages would not appear.
    status_label_->setObjectName(QStringLiteral("status_label"));
    statusBar()->addWidget(status_label_);
}

void MainWindow::set_status_text(const QString& status) {
    // The project_changed signal is connected before the label is created, so a call can arrive
    // while there is nothing to write to.
    if (status_label_ == nullptr) {
        return;
    }
    status_label_->setText(status);
    refresh_status_label_style(status_label_);
}

// Shows a passing message in the status bar for the given number of milliseconds, with 0 meaning
// until it is replaced or cleared. It covers the status label for that time and leaves the label's
// own text unchanged.
void MainWindow::change_status_message(const QString& message, int timeout) {
    error_wrappers::handle_ui_errors("change_status_message",
                                     [&] { statusBar()->showMessage(message, timeout); });
}

// Unlike the three accessors below, this does not build the editor pages, so the project browser
// can be reached without paying for them.
ProjectTab* MainWindow::project_tab() const {
    return tab_manager_->project_tab();
}

// Builds the editor pages first if needed, as plotter_tab() and tab_widget() also do, so calling
// it can be slow the first time. Code that only wants to know whether the page exists should ask
// the tab manager instead.
ZonesTab* MainWindow::zones_tab() const {
    tab_manager_->ensure_editor_pages();
    return tab_manager_->zones_tab();
}

PlotterTab* MainWindow::plotter_tab() const {
    tab_manager_->ensure_editor_pages();
    return tab_manager_->plotter_tab();
}

QTabWidget* MainWindow::tab_widget() const {
    tab_manager_->ensure_editor_pages();
    return tab_manager_->tab_widget();
}

// Returns true when the caller may go on and replace or leave the open project: nothing was
// unsaved, the user gave the changes up, the save worked, or the user chose to proceed after a
// failed save. False means stay, and the caller must then change nothing.
bool MainWindow::prompt_unsaved_changes(const char* message,
                                        const SaveFailedQuestion& on_save_failure) {
    if (!project_manager_->has_unsaved_changes()) {
        return true;
    }
    switch (UnsavedChangesDialog::ask(text(message), this)) {
    case UnsavedChangesDialog::DONT_SAVE:
        // The changes are given up: they are no longer worth recovering.
        project_manager_->discard_recovery();
        return true;
    case UnsavedChangesDialog::SAVE:
        if (save_current_project()) {
            return true;
        }
        // Without a follow-up question a failed save ends the action. With one, the user may still
        // go on and lose the changes, as with "Load Anyway" or "Exit Anyway".
        if (on_save_failure.message == nullptr) {
            return false;
        }
        return ConfirmDialog::ask(this, QStringLiteral("Save Failed"),
                                  text(on_save_failure.message), text(on_save_failure.proceed_text),
                                  text(on_save_failure.stay_text));
    // Any other answer counts as cancelling, so the open project and its changes stay as they are.
    default:
        return false;
    }
}

// Leaves the creation itself to the project browser, then takes the result from the project
// manager and shows it in the editor.
bool MainWindow::on_new_project() {
    return error_wrappers::handle_project_errors(this, "on_new_project", [this] {
        if (!prompt_unsaved_changes(Messages::UNSAVED_CHANGES_NEW_PROJECT)) {
            return false;
        }
        if (ProjectTab* browser = project_tab()) {
            browser->on_new_project();
        }
        connect_thumbnail_renderer();
        // The browser's call gives no result that is used here, so the manager's document decides:
        // with none open the method returns false and the editor is not shown.
        const ProjectDocument* document = project_manager_->get_current_project_data();
        if (document == nullptr) {
            return false;
        }
        context_manager_->set_project_context(*document);
        const QString name = document->name();
        open_project_editor(name.isEmpty() ? QStringLiteral("New Project") : name);
        return true;
    });
}

// True means that the browser was reached after the question about unsaved changes, not that a
// project was opened; false means the user chose to stay or an exception was caught.
bool MainWindow::on_open_project() {
    return error_wrappers::handle_project_errors(this, "on_open_project", [this] {
        if (!prompt_unsaved_changes(Messages::UNSAVED_CHANGES_OPEN_PROJECT)) {
            return false;
        }
        if (ProjectTab* browser = project_tab()) {
            browser->on_open_project();
        }
        return true;
    });
}

// The save command of the window and of the reports. It adds the final status text to what
// save_current_project does, and returns whether the project is now saved.
bool MainWindow::on_save() {
    // Cleared before each save, because save_project_now only ever sets it and a refusal from an
    // earlier save would otherwise hide the result of this one.
    save_declined_ = false;
    const bool saved = error_wrappers::handle_save_errors(
        this, "on_save", [this] { return save_current_project(); });
    // A declined save leaves the status alone. If the user picks Reload, for example,
    // save_project_now returns false with save_declined_ set, and the "loaded" text from
    // reload_open_project stays instead of being replaced by a failure message.
    if (saved || !save_declined_) {
        set_status_text(text(saved ? Messages::PROJECT_SAVED : Messages::SAVE_FAILED));
    }
    return saved;
}

// Saves without the closing status text of on_save. An exception is caught here and reported as a
// save error, so prompt_unsaved_changes gets a plain false and can ask its follow-up question.
bool MainWindow::save_current_project() {
    return error_wrappers::handle_save_errors(this, "save_current_project",
                                              [this] { return save_project_now(); });
}

// Settles who owns the file before writing it: a project opened read-only can only be saved as a
// copy, and one changed on disk since it was read needs a decision from the user. Only then is the
// design written in place.
bool MainWindow::save_project_now() {
    const ProjectDocument* document = project_manager_->get_current_project_data();
    if (project_manager_->get_current_project_id().is_null() || document == nullptr) {
        return false;
    }
    const QString name = document->name();
    if (project_manager_->is_read_only()) {
        if (!ConfirmDialog::ask(this, text(Messages::READ_ONLY_TITLE),
                                filled(Messages::READ_ONLY_SAVE, {{"name", name}}),
                                QStringLiteral("Save as Copy"), QStringLiteral("Cancel"))) {
            // Marks the false below as the user's choice rather than an error, so that on_save
            // does not announce a failure.
            save_declined_ = true;
            return false;
        }
        return save_as_copy_now();
    }
    if (project_manager_->changed_on_disk()) {
        // The values are the positions of the buttons in the list below: Cancel is 0, Reload 1,
        // Save as Copy 2 and Overwrite 3. Reordering one without the other would run the wrong
        // action.
        enum { CANCEL_CHOICE, RELOAD, SAVE_AS_COPY, OVERWRITE };
        switch (ChoiceDialog::ask(this, text(Messages::CHANGED_ON_DISK_TITLE),
                                  filled(Messages::CHANGED_ON_DISK, {{"name", name}}),
                                  {QStringLiteral("Cancel"), QStringLiteral("Reload"),
                                   QStringLiteral("Save as Copy"), QStringLiteral("Overwrite")},
                                  SAVE_AS_COPY)) {
        // Leaves the switch and goes on to the ordinary save below; the other choices return from
        // inside the switch.
        case OVERWRITE:
            break;
        case SAVE_AS_COPY:
            return save_as_copy_now();
        case RELOAD:
            // Reading the file again replaces the design in memory, so there is nothing left to
            // save and the result is false, marked as declined.
            reload_open_project();
            save_declined_ = true;
            return false;
        default:
            save_declined_ = true;
            return false;
        }
    }
    // The design holds everything the pages show; saving writes it as it is.
    if (!project_manager_->save_project()) {
        set_status_text(text(Messages::SAVE_FAILED));
        AlertDialog::show_error(this, QStringLiteral("Save Error"),
                                project_manager_->last_save_error());
        return false;
    }
    show_saved_project();
    return true;
}

// Saves the design under a new project and moves the window over to it. Used both for read-only
// projects and when the user prefers a copy to overwriting a changed file.
bool MainWindow::save_as_copy_now() {
    if (!project_manager_->save_as_copy()) {
        set_status_text(text(Messages::SAVE_FAILED));
        AlertDialog::show_error(this, QStringLiteral("Save Error"),
                                text(Messages::SAVE_AS_COPY_FAILED));
        return false;
    }
    // After the copy is made, the manager's current project is the one to show, so the toolbar
    // takes its name from there; an ordinary save keeps the name and skips this.
    if (const ProjectDocument* copy = project_manager_->get_current_project_data()) {
        tab_manager_->set_toolbar_project_name(copy->name());
    }
    show_saved_project();
    return true;
}

// Brings the title, toolbar, project list and status into line after a successful save, whether in
// place or as a copy. The read-only state is read again because saving a copy can change it.
void MainWindow::show_saved_project() {
    if (const ProjectDocument* saved = project_manager_->get_current_project_data()) {
        context_manager_->set_project_context(*saved, project_manager_->is_read_only());
    }
    tab_manager_->set_toolbar_modified(false);
    if (ProjectTab* browser = project_tab()) {
        browser->load_projects();
    }
    set_status_text(text(Messages::PROJECT_SAVED));
}

bool MainWindow::load_project(const Json& project_id) {
    return error_wrappers::handle_project_errors(this, "load_project",
                                                 [&] { return load_project_now(project_id); });
}

bool MainWindow::load_project_now(const Json& project_id) {
    // A null id names no project and is turned down before the user is asked about unsaved
    // changes.
    if (project_id.is_null()) {
        return false;
    }
    if (!prompt_unsaved_changes(Messages::UNSAVED_CHANGES_LOAD_PROJECT,
                                {Messages::SAVE_FAILED_LOAD, "Load Anyway", "Cancel"})) {
        return false;
    }
    return open_in_editor_now(project_id);
}

// Opens a project without asking about unsaved changes, so callers must have done that already, as
// load_project_now and on_open_sample_project do.
bool MainWindow::open_in_editor_now(const Json& project_id) {
    if (!read_project_into_pages(project_id)) {
        return false;
    }
    // The document is not tested again: read_project_into_pages returns true only after
    // show_opened_project has found one.
    const QString name = project_manager_->get_current_project_data()->name();
    open_project_editor(name.isEmpty() ? QStringLiteral("Project") : name);
    set_status_text(text(Messages::PROJECT_LOADED));
    return true;
}

bool MainWindow::on_open_sample_project() {
    return error_wrappers::handle_project_errors(this, "on_open_sample_project", [this] {
        // Asked before the sample is added to the library, so cancelling leaves no extra project
        // behind.
        if (!prompt_unsaved_changes(Messages::UNSAVED_CHANGES_OPEN_PROJECT,
                                    {Messages::SAVE_FAILED_LOAD, "Load Anyway", "Cancel"})) {
            return false;
        }
        QString reason;
        const std::optional<ProjectDocument> sample =
            sample_project::add_to_library(storage_, &reason);
        if (!sample) {
            AlertDialog::show_error(
                this, QStringLiteral("Sample Project"),
                QStringLiteral("The sample project could not be opened: %1").arg(reason));
            return false;
        }
        // Like a new project, the copy joins the recent projects.
        storage_.add_to_recent_projects(sample->id(), sample->name());
        // Opening selects the new project in the browser, rebuilding its list.
        return open_in_editor_now(sample->id());
    });
}

// Opens a project in the manager and then in the pages, without switching to the editor. It
// returns false when the user cancels or when loading fails; only the second case goes through
// load_failed, so cancelling leaves the status and title untouched.
bool MainWindow::read_project_into_pages(const Json& project_id) {
    ProjectManager::OpenMode mode = ProjectManager::OpenMode::Edit;
    // An owner means the project is in use elsewhere. The user can then open it read-only, which
    // later makes save_project_now offer a copy, or cancel before anything is loaded.
    if (const std::optional<LockOwner> owner = project_manager_->lock_owner(project_id)) {
        // Read only to name the project in the question. If it cannot be read, the id stands in
        // for the name, so a numeric id 1700000000 appears as those digits.
        const std::optional<ProjectDocument> stored = storage_.load_project(project_id);
        const QString name = stored ? stored->name() : QString::fromStdString(project_id.dump());
        if (!ConfirmDialog::ask(
                this, text(Messages::OPEN_ELSEWHERE_TITLE),
                filled(Messages::OPEN_ELSEWHERE, {{"name", name}, {"holder", owner->describe()}}),
                QStringLiteral("Open Read-Only"), QStringLiteral("Cancel"))) {
            return false;
        }
        mode = ProjectManager::OpenMode::ReadOnly;
    }
    if (!project_manager_->load_project(project_id, mode)) {
        load_failed();
        return false;
    }
    return show_opened_project();
}

// Shows the project that the manager already holds; shared by normal loading and by recovery,
// which reach the manager in different ways. Returns true only when the browser has accepted the
// project as well.
bool MainWindow::show_opened_project() {
    connect_thumbnail_renderer();
    const ProjectDocument* document = project_manager_->get_current_project_data();
    if (document == nullptr) {
        load_failed();
        return false;
    }
    context_manager_->set_project_context(*document, project_manager_->is_read_only());
    ProjectTab* browser = project_tab();
    if (browser == nullptr || !browser->load_project(document->id_text())) {
        load_failed();
        return false;
    }
    return true;
}

void MainWindow::set_autosave_interval(int seconds) {
    autosave_->set_interval(seconds);
    // Logs the value read back from the autosave object, so the log shows the interval in effect
    // rather than the one asked for.
    LOG_INFO(log_, "Autosave interval: {} s", autosave_->interval());
}

// Goes through the recovery copies one at a time and stops at the first that is opened, since the
// window holds one project. Copies not yet reached are left as they are and are not asked about in
// this call.
void MainWindow::offer_recovery() {
    for (const RecoveryCopy& copy : project_manager_->recovery_copies()) {
        const QString name = copy.document.name();
        // Matches the order of the buttons below: Discard is 0 and Recover is 1.
        enum { DISCARD, RECOVER };
        LOG_INFO(log_, "Offering to recover unsaved work of {} from {}", copy.path,
                 copy.saved_at.toString(Qt::ISODate));
        const int choice = ChoiceDialog::ask(
            this, text(Messages::RECOVER_TITLE),
            filled(Messages::RECOVER, {{"name", name}, {"time", short_time(copy.saved_at)}}),
            {QStringLiteral("Discard"), QStringLiteral("Recover")}, RECOVER);
        if (choice == DISCARD) {
            project_manager_->discard_recovery(copy);
            continue;
        }
        // An answer that is neither button is not taken as consent to delete: the copy is kept and
        // the next one is offered.
        if (choice != RECOVER) {
            continue;
        }
        // The pages are filled only if the manager could open the copy. When either part fails,
        // the user is told, the copy is not discarded here, and the loop goes on.
        if (!project_manager_->open_recovered(copy) || !show_opened_project()) {
            AlertDialog::show_error(this, text(Messages::RECOVER_TITLE),
                                    filled(Messages::RECOVER_FAILED, {{"name", name}}));
            continue;
        }
        open_project_editor(name.isEmpty() ? QStringLiteral("Project") : name);
        // The pages take the project as saved; the recovered work is not.
        project_manager_->mark_modified();
        return;
    }
}

bool MainWindow::open_project(const QString& project_id) {
    return load_project(project_id_from_text(project_id));
}

void MainWindow::on_project_details_changed(const QString& project_id, const QString& name) {
    // With no project open, open_project_id gives empty text, so an empty id would match it; the
    // first test rules that out. Changes to projects other than the open one do not concern the
    // window.
    if (project_id.isEmpty() || project_id != open_project_id(*project_manager_)) {
        return;
    }
    context_manager_->update_project_name(name);
    tab_manager_->set_toolbar_project_name(name);
}

void MainWindow::on_project_deleted(const QString& project_id) {
    if (project_id.isEmpty() || project_id != open_project_id(*project_manager_)) {
        return;
    }
    LOG_INFO(log_, "Open project {} was deleted; closing it", project_id);
    // Closed without asking about unsaved changes, because the project they belong to has been
    // deleted.
    close_open_project();
}

void MainWindow::on_project_imported(const QString& project_id) {
    if (project_id.isEmpty() || project_id != open_project_id(*project_manager_)) {
        return;
    }
    // The user chose to replace the open project's file, so the document in
    // memory is stale: read the imported file in its place, or a later save
    // would write the old content over the import.
    LOG_INFO(log_, "Open project {} was replaced by an import; reloading it", project_id);
    reload_open_project();
}

// Reads the open project again from storage, dropping what is in memory without a question, so
// callers must have the user's decision already. If it cannot be read or shown, or the user
// cancels, the project is closed rather than left stale.
void MainWindow::reload_open_project() {
    // A copy, not a reference: the manager hands out a reference to its own current id, which
    // loading may change while this one is still needed for the log.
    const Json id = project_manager_->get_current_project_id();
    if (!read_project_into_pages(id)) {
        LOG_ERROR(log_, "The project {} could not be reopened; closing it", id.dump());
        close_open_project();
        return;
    }
    const QString name = project_manager_->get_current_project_data()->name();
    tab_manager_->set_toolbar_project_name(name);
    tab_manager_->set_toolbar_modified(false);
    set_status_text(text(Messages::PROJECT_LOADED));
}

// Empties the manager first, then the title, and goes back to the home screen. The status text
// comes last so that it replaces whatever the earlier steps have shown.
void MainWindow::close_open_project() {
    project_manager_->close_project();
    context_manager_->clear_project_context();
    tab_manager_->show_home_screen();
    set_status_text(text(Messages::READY));
}

void MainWindow::load_failed() {
    set_status_text(text(Messages::LOAD_FAILED));
    context_manager_->clear_project_context();
}

void MainWindow::open_project_editor(const QString& project_name) {
    tab_manager_->show_editor(project_name);
}

// Only changes the screen: close_project is not called here, unlike in close_open_project.
void MainWindow::back_to_projects() {
    if (!prompt_unsaved_changes(Messages::UNSAVED_CHANGES_LOAD_PROJECT)) {
        return;
    }
    tab_manager_->show_home_screen();
}

// Runs on the manager's project_changed signal and derives the status and the toolbar mark from
// the manager's own unsaved state, so the two agree.
void MainWindow::on_project_changed() {
    error_wrappers::handle_ui_errors("on_project_changed", [this] {
        connect_thumbnail_renderer();
        const bool unsaved = project_manager_->has_unsaved_changes();
        set_status_text(text(unsaved ? Messages::UNSAVED_CHANGES : Messages::READY));
        tab_manager_->set_toolbar_modified(unsaved);
    });
}

void MainWindow::connect_thumbnail_renderer() {
    error_wrappers::handle_ui_errors("connect_thumbnail_renderer", [this] {
        // This accessor builds the editor pages if they are not there yet, so the first call made
        // through here can trigger the build.
        ZonesTab* zones = zones_tab();
        if (zones == nullptr || zones->zones_view() == nullptr) {
            LOG_WARNING(log_, "Zones view not available for project thumbnails");
            return;
        }
        ZonesView* view = zones->zones_view();
        // The callback holds the view's bare pointer and draws from it when a thumbnail is wanted,
        // so it is valid only as long as that view exists. Setting it again replaces the earlier
        // callback.
        project_manager_->set_thumbnail_renderer([view](int width, int height) {
            return ThumbnailGenerator().generate_from_zones_view(view, width, height);
        });
    });
}

void MainWindow::on_about() {
    error_wrappers::handle_ui_errors("on_about", [this] {
        QString about = text(Messages::ABOUT_TEXT);
        about.replace(QStringLiteral("{version}"), QCoreApplication::applicationVersion());
        QMessageBox box(this);
        box.setWindowTitle(text(Messages::ABOUT_TITLE));
        box.setTextFormat(Qt::RichText);
        box.setText(about);
        const QIcon icon = QApplication::windowIcon();
        if (!icon.isNull()) {
            box.setIconPixmap(icon.pixmap(64, 64));
        }
        box.setStandardButtons(QMessageBox::Ok);
        DialogResponder::run(box);
    });
}

void MainWindow::save_window_settings() {
    error_wrappers::handle_ui_errors("save_window_settings", [this] {
        // The stored settings are loaded first and only two keys are changed, because the whole
        // object is written back and other settings would otherwise be lost.
        Json settings = storage_.load_settings();
        // Qt gives the geometry as raw bytes, which JSON text cannot hold as they are; as
        // hexadecimal text the bytes 01 d9 become "01d9", which decode_hex turns back.
        settings[WindowSettings::WINDOW_GEOMETRY] = saveGeometry().toHex().toStdString();
        settings[WindowSettings::WINDOW_STATE] = saveState().toHex().toStdString();
        if (!storage_.save_settings(settings)) {
            LOG_WARNING(log_, "Window settings could not be saved");
        }
    });
}

// Geometry and state are restored separately, so a geometry that is missing or refused does not
// keep the state from being tried.
void MainWindow::restore_window_settings() {
    error_wrappers::handle_ui_errors("restore_window_settings", [this] {
        const Json settings = storage_.load_settings();
        restore_hex_setting(settings, WindowSettings::WINDOW_GEOMETRY, "geometry",
                            [this](const QByteArray& bytes) { return restoreGeometry(bytes); });
        restore_hex_setting(settings, WindowSettings::WINDOW_STATE, "state",
                            [this](const QByteArray& bytes) { return restoreState(bytes); });
    });
}

// Checks one stored value step by step before Qt sees it. A missing key, null or empty text means
// nothing was stored and passes silently; a wrong type, bad digits or bytes that Qt refuses are
// logged. In each of these cases the window keeps its present layout.
void MainWindow::restore_hex_setting(const Json& settings, const char* key, const char* what,
                                     const std::function<bool(const QByteArray&)>& restore) {
    if (!settings.is_object() || !settings.contains(key)) {
        return;
    }
    const Json& value = settings.at(key);
    if (value.is_null() || (value.is_string() && value.get<std::string>().empty())) {
        return;
    }
    if (!value.is_string()) {
        LOG_WARNING(log_, "Error restoring {}: {} is not text", what, key);
        return;
    }
    const std::optional<QByteArray> bytes = decode_hex(value.get<std::string>());
    if (!bytes) {
        LOG_WARNING(log_, "Error restoring {}: {} is not hexadecimal text", what, key);
        return;
    }
    if (!restore(*bytes)) {
        LOG_WARNING(log_, "Error restoring {}: the stored {} was not accepted", what, what);
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Set from the start of a close until it is refused, and kept once it is accepted. A close
    // event arriving in that time, for instance while a dialog runs its own event loop, is
    // accepted at once and does not start the questions and clean-up again.
    if (closing_application_) {
        event->accept();
        return;
    }
    closing_application_ = true;
    bool accepted = true;
    try {
        accepted = handle_close_request();
        if (accepted) {
            LOG_INFO(log_, "Application closing gracefully");
        }
    } catch (const std::exception& error) {
        LOG_CRITICAL(log_, "Error while closing the application: {}", error.what());
        // The alert can fail as well; its exception is swallowed so that it cannot escape from the
        // event handler or prevent the close.
        try {
            AlertDialog::show_error(
                this, QStringLiteral("Critical Error"),
                QStringLiteral("A critical error occurred while closing the application:\n\n%1\n\n"
                               "The application will still attempt to close.")
                    .arg(QString::fromUtf8(error.what())));
        } catch (...) {
        }
        // An error must not trap the user in a window that will not close, so a failed close
        // request counts as accepted.
        accepted = true;
    }
    if (accepted) {
        event->accept();
    } else {
        event->ignore();
    }
    // After a refusal the flag is cleared, so the next attempt to close asks again.
    closing_application_ = accepted;
}

// Returns false only when the user chooses to stay. Otherwise it saves the window settings and
// cleans up before returning true, so it must not be called just to find out whether closing is
// possible.
bool MainWindow::handle_close_request() {
    bool unsaved = false;
    try {
        unsaved = project_manager_->has_unsaved_changes();
    } catch (const std::exception& error) {
        // The flag stays false when the check fails, so closing goes on without a question.
        LOG_WARNING(log_, "Could not check for unsaved changes: {}", error.what());
    }
    if (unsaved) {
        try {
            if (!prompt_unsaved_changes(Messages::UNSAVED_CHANGES_EXIT,
                                        {Messages::SAVE_FAILED_EXIT, "Exit Anyway", "Stay"})) {
                return false;
            }
        } catch (const std::exception& error) {
            // A prompt that throws is logged and treated like permission to go on; only its false
            // answer keeps the window open.
            LOG_ERROR(log_, "Error showing the unsaved-changes prompt: {}", error.what());
        }
    }
    // Stored before the clean-up, while the window still has its pages and layout.
    save_window_settings();
    cleanup_before_exit();
    return true;
}

void MainWindow::cleanup_before_exit() {
    // Each step has its own try block, so a failure is logged under the step's name and the
    // following steps still run.
    const auto step = [this](const char* what, const auto& action) {
        try {
            action();
        } catch (const std::exception& error) {
            LOG_ERROR(log_, "Error during clean-up ({}): {}", what, error.what());
        }
    };
    step("title", [this] { context_manager_->clear_project_context(); });
    step("tabs", [this] {
        // The tabs are cleaned up while their pages still exist; releasing the pages has to come
        // second.
        tab_manager_->cleanup();
        tab_manager_->release_pages();
    });
    step("signals", [this] {
        // A null slot removes whatever connections this signal has to the window, including the
        // lambda from the constructor, which has no name to disconnect it by.
        disconnect(qApp, &QCoreApplication::aboutToQuit, this, nullptr);
        // From here on, changes in the manager no longer reach on_project_changed, which would use
        // the pages released in the step before.
        disconnect(project_manager_.get(), &ProjectManager::project_changed, this, nullptr);
    });
}

} // namespace divuzez
