/*
 * Manages the window's central stack of two pages: the project browser, built at once, and the
 * editor, built on first need and tried only once. The editor holds the zones and plotter pages in
 * a tab widget with a hidden tab bar, so switching runs through the pages' toolbars. A project
 * picked in the browser is passed to both editor pages, and their change signals flow back to the
 * main window. Connecting the signals and building the editor may happen in either order; flags
 * make sure that the later step completes the wiring.
 */
#include "ui/main_window/tab_manager.h"

#include "core/document/project_manager.h"
#include "core/floorplan/background_manager.h"
#include "core/geometry/scale_manager.h"
#include "ui/editor/editor_tab.h"
#include "ui/editor/navigation_bar.h"
#include "ui/main_window/error_wrappers.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/messages.h"
#include "ui/plotter/plotter_tab.h"
#include "ui/projects/project_tab.h"
#include "ui/zones/zones_view.h"

#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <stdexcept>

namespace divuzez {

namespace {

// These are positions in the stack and depend on the order of adding: the browser goes in first
// and gets 0, the editor follows as 1.
constexpr int HOME_PAGE = 0;
constexpr int EDITOR_PAGE = 1;

// Runs one page constructor, naming the page in the log when it fails.
template <typename Create> auto create_page(const Logger& log, const char* which, Create&& create) {
    try {
        return create();
    } catch (const std::exception& error) {
        LOG_ERROR(log, "Failed to create {} tab: {}", which, error.what());
        // The exception is passed on so that building stops here and the caller does not go on
        // with a missing page.
        throw;
    }
}

} // namespace

TabManager::TabManager(MainWindow& main_window, Storage& storage, ProjectManager& project_manager)
    : QObject(&main_window), main_window_(main_window), storage_(storage),
      project_manager_(project_manager), log_(get_logger("tab_manager")) {}

void TabManager::create_tabs() {
    error_wrappers::handle_ui_errors("create_tabs", [this] {
        try {
            build_pages();
        } catch (const std::exception& error) {
            LOG_CRITICAL(log_, "Failed to create tabs: {}", error.what());
            throw;
        }
    });
}

void TabManager::build_pages() {
    stack_widget_ = new QStackedWidget(&main_window_);
    // The main window takes ownership of the stack, and the pages inside are deleted along with
    // it.
    main_window_.setCentralWidget(stack_widget_);

    // Built inside the stack, so adding it moves nothing: moving a built page
    // to a new parent restyles every widget in it.
    project_tab_ = create_page(log_, "projects", [this] {
        return new ProjectTab(storage_, project_manager_, stack_widget_);
    });
    connect_project_browser();
    stack_widget_->addWidget(project_tab_);
    stack_widget_->setCurrentIndex(HOME_PAGE);
}

// Does nothing while the stack is missing, and such a call does not use up the single attempt.
// Callers cannot assume that the pages exist afterwards, since the build may have failed.
void TabManager::ensure_editor_pages() {
    if (editor_build_attempted_ || stack_widget_ == nullptr) {
        return;
    }
    // Set before building, so that a call arriving during the build returns at once and a failed
    // build is not repeated on every later call.
    editor_build_attempted_ = true;
    error_wrappers::handle_ui_errors("ensure_editor_pages", [this] {
        try {
            // The page joins the stack only when it is complete. If a constructor throws, the
            // stack still has just the browser.
            stack_widget_->addWidget(create_editor_page());
        } catch (const std::exception& error) {
            LOG_CRITICAL(log_, "Failed to create the editor pages: {}", error.what());
            throw;
        }
        if (!editor_pages_built()) {
            return;
        }
        // When connect_tab_signals ran earlier, it could only wire the browser, so the pages'
        // signals are connected here. Otherwise that method will do it later; either way it
        // happens once.
        if (signals_connected_) {
            connect_editor_signals();
        }
        emit editor_pages_ready();
    });
}

QWidget* TabManager::create_editor_page() {
    auto* editor_page = new QWidget(stack_widget_);
    auto* layout = new QVBoxLayout(editor_page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    tab_widget_ = new QTabWidget(editor_page);
    tab_widget_->tabBar()->hide();
    // The tabs must be added in the order of the EditorTab values, because set_current_tab and
    // on_tab_changed convert directly between value and index.
    zones_tab_ =
        create_page(log_, "zones", [this] { return new ZonesTab(storage_, project_manager_); });
    tab_widget_->addTab(zones_tab_, QStringLiteral("Zones"));
    plotter_tab_ =
        create_page(log_, "plotter", [this] { return new PlotterTab(storage_, project_manager_); });
    tab_widget_->addTab(plotter_tab_, QStringLiteral("Speaker Plotter"));
    plotter_tab_->set_save_project([this] { return main_window_.save_current_project(); });
    connect_navigation(plotter_tab_->toolbar());
    set_current_tab(EditorTab::Zones);
    // Connected after both tabs are in and the first one is chosen, because adding and selecting
    // tabs already emits currentChanged. The handle is kept apart from the recorded connections,
    // so cleanup leaves it and release_pages cuts it.
    tab_changed_connection_ =
        connect(tab_widget_, &QTabWidget::currentChanged, this, &TabManager::on_tab_changed);
    connect_navigation(zones_tab_->toolbar());

    layout->addWidget(tab_widget_);
    return editor_page;
}

// A tab request from a toolbar runs through set_current_tab, the tab widget's currentChanged and
// on_tab_changed, which then marks the active tab on both toolbars. These connections are not
// recorded, so cleanup does not cut them.
void TabManager::connect_navigation(NavigationBar* toolbar) {
    if (toolbar == nullptr) {
        return;
    }
    connect(toolbar, &NavigationBar::back_requested, &main_window_, &MainWindow::back_to_projects);
    connect(toolbar, &NavigationBar::save_requested, &main_window_, &MainWindow::on_save);
    connect(toolbar, &NavigationBar::tab_changed, this, &TabManager::set_current_tab);
}

// These requests reach the main window as soon as the browser exists. They do not wait for
// connect_tab_signals and are not undone by cleanup.
void TabManager::connect_project_browser() {
    connect(project_tab_, &ProjectTab::open_project_requested, &main_window_,
            &MainWindow::open_project);
    connect(project_tab_, &ProjectTab::project_details_changed, &main_window_,
            &MainWindow::on_project_details_changed);
    connect(project_tab_, &ProjectTab::project_deleted, &main_window_,
            &MainWindow::on_project_deleted);
    connect(project_tab_, &ProjectTab::project_imported, &main_window_,
            &MainWindow::on_project_imported);
    connect(project_tab_, &ProjectTab::open_sample_requested, &main_window_,
            &MainWindow::on_open_sample_project);
}

void TabManager::show_home_screen() {
    if (stack_widget_) {
        stack_widget_->setCurrentIndex(HOME_PAGE);
    }
}

void TabManager::show_editor(const QString& project_name) {
    // The pages have to come first, since the two toolbar calls below reach only toolbars that
    // already exist.
    ensure_editor_pages();
    set_toolbar_project_name(project_name);
    // The mark is cleared without asking the project manager, so a caller showing a project with
    // unsaved changes has to set it again after this call.
    set_toolbar_modified(false);
    if (stack_widget_) {
        // If the editor could not be built, the stack has no page 1; Qt ignores the index and the
        // project list stays visible.
        stack_widget_->setCurrentIndex(EDITOR_PAGE);
    }
}

bool TabManager::is_editor_visible() const {
    return stack_widget_ && stack_widget_->currentIndex() == EDITOR_PAGE;
}

// A second call is refused, because connecting twice would run each handler twice per signal.
// After cleanup the flag is down again and the signals can be connected anew.
void TabManager::connect_tab_signals() {
    error_wrappers::handle_ui_errors("connect_tab_signals", [this] {
        if (signals_connected_) {
            LOG_WARNING(log_, "Tab signals already connected");
            return;
        }
        if (!project_tab_) {
            LOG_WARNING(log_, "Tab signals not connected: the project browser is missing");
            return;
        }
        add_connection(connect(project_tab_, &ProjectTab::project_selected, this,
                               &TabManager::on_project_selected),
                       QStringLiteral("project_tab.project_selected -> editor pages"));
        // Set even if the editor pages do not exist yet, as ensure_editor_pages reads it to decide
        // whether it must connect them itself.
        signals_connected_ = true;
        if (editor_pages_built()) {
            connect_editor_signals();
        }
    });
}

// Needs both editor pages and the browser. zones_updated has two receivers, which run in the order
// of connection: first the browser's load_projects, then on_project_changed.
void TabManager::connect_editor_signals() {
    add_connection(
        connect(zones_tab_, &ZonesTab::zones_updated, project_tab_, &ProjectTab::load_projects),
        QStringLiteral("zones_tab.zones_updated -> project_tab.load_projects"));
    add_connection(connect(zones_tab_, &ZonesTab::zones_updated, &main_window_,
                           &MainWindow::on_project_changed),
                   QStringLiteral("zones_tab.zones_updated -> main_window.on_project_changed"));
    add_connection(connect(zones_tab_->zones_view(), &ZonesView::zones_modified, &main_window_,
                           &MainWindow::on_project_changed),
                   QStringLiteral("zones_view.zones_modified -> main_window.on_project_changed"));
    add_connection(connect(plotter_tab_, &PlotterTab::speaker_layout_changed, &main_window_,
                           &MainWindow::on_project_changed),
                   QStringLiteral("plotter_tab.speaker_layout_changed -> "
                                  "main_window.on_project_changed"));
    add_connection(connect(plotter_tab_, &PlotterTab::obstruction_layout_changed, &main_window_,
                           &MainWindow::on_project_changed),
                   QStringLiteral("plotter_tab.obstruction_layout_changed -> "
                                  "main_window.on_project_changed"));
    LOG_INFO(log_, "Connected {} signals between tabs", signal_connections_.size());
    // From here on on_tab_changed acts on tab changes; before this it only logs them.
    initialization_complete_ = true;
}

void TabManager::on_project_selected(const QString& project_id, const QString& name) {
    ensure_editor_pages();
    // The build may have failed, now or on an earlier call, and then there is nothing to pass the
    // project to.
    if (!zones_tab_ || !plotter_tab_) {
        return;
    }
    // Both pages show the open design; neither keeps a copy of it.
    zones_tab_->set_current_project(project_id, name);
    plotter_tab_->set_current_project(project_id, name);
}

// A failed connect gives a handle that tests false. Only valid handles are stored, so the count in
// the log is the number of connections really made.
void TabManager::add_connection(QMetaObject::Connection handle, const QString& description) {
    if (handle) {
        signal_connections_.append({handle, description});
    } else {
        LOG_WARNING(log_, "Failed to connect {}", description);
    }
}

void TabManager::on_tab_changed(int index) {
    // A tab change set off while this handler is still running is dropped.
    if (tab_changing_) {
        return;
    }
    if (!initialization_complete_) {
        LOG_DEBUG(log_, "Tab change to {} ignored before initialization", index);
        return;
    }
    // Puts the flag back on every way out, including an exception; otherwise one error would block
    // all later tab changes.
    const QScopedValueRollback guard(tab_changing_, true);
    try {
        const auto tab = EditorTab(index);
        set_toolbar_active_tab(tab);
        // The plotter takes up the zones again only when it is entered from another tab with a
        // project open. Going from Zones to Plotter refreshes; a repeated change to Plotter does
        // not.
        if (tab == EditorTab::Plotter && previous_tab_ != EditorTab::Plotter &&
            !project_manager_.get_current_project_id().is_null() && plotter_tab_) {
            plotter_tab_->refresh_zones();
        }
        previous_tab_ = tab;
        // This only ever raises the unsaved status; a project without changes leaves the present
        // text alone.
        if (!project_manager_.get_current_project_id().is_null() &&
            project_manager_.has_unsaved_changes()) {
            main_window_.set_status_text(QString::fromUtf8(Messages::UNSAVED_CHANGES));
        }
    } catch (const std::exception& error) {
        LOG_ERROR(log_, "Error in tab change handler: {}", error.what());
    }
}

// The list is put together on each call from the pages that exist. Before the editor is built it
// is empty, and the setters below do nothing.
QList<NavigationBar*> TabManager::toolbars() const {
    QList<NavigationBar*> result;
    for (EditorPage* page :
         std::initializer_list<EditorPage*>{zones_tab_.data(), plotter_tab_.data()}) {
        if (page != nullptr && page->toolbar() != nullptr) {
            result << page->toolbar();
        }
    }
    return result;
}

void TabManager::set_toolbar_project_name(const QString& name) {
    for (NavigationBar* toolbar : toolbars()) {
        toolbar->set_project_name(name);
    }
}

void TabManager::set_toolbar_modified(bool modified) {
    for (NavigationBar* toolbar : toolbars()) {
        toolbar->set_modified(modified);
    }
}

void TabManager::set_toolbar_active_tab(EditorTab tab) {
    for (NavigationBar* toolbar : toolbars()) {
        toolbar->set_active_tab(tab);
    }
}

void TabManager::switch_to_projects_tab() {
    show_home_screen();
}

void TabManager::switch_to_zones_tab() {
    if (is_editor_visible()) {
        set_current_tab(EditorTab::Zones);
        // Needed besides set_current_tab, because selecting the tab that is already current emits
        // no signal, and on_tab_changed ignores changes until the editor signals are connected.
        set_toolbar_active_tab(EditorTab::Zones);
    }
}

void TabManager::switch_to_plotter_tab() {
    if (is_editor_visible()) {
        set_current_tab(EditorTab::Plotter);
        set_toolbar_active_tab(EditorTab::Plotter);
    }
}

EditorTab TabManager::get_current_tab_index() const {
    // Without a tab widget the answer is Zones, so a caller that must know whether the editor is
    // showing should ask is_editor_visible.
    return tab_widget_ ? EditorTab(tab_widget_->currentIndex()) : EditorTab::Zones;
}

void TabManager::set_current_tab(EditorTab tab) {
    const int index = int(tab);
    // With two tabs the indices 0 and 1 pass and 2 is ignored.
    if (tab_widget_ && index < tab_widget_->count()) {
        tab_widget_->setCurrentIndex(index);
    }
}

// Cuts only the connections recorded through add_connection. With the flags lowered,
// on_tab_changed ignores tab changes that still arrive.
void TabManager::cleanup() {
    for (const SignalConnection& connection : signal_connections_) {
        disconnect(connection.handle);
    }
    signal_connections_.clear();
    signals_connected_ = false;
    initialization_complete_ = false;
}

void TabManager::release_pages() {
    // Comes first, because a tab widget being taken apart can still emit currentChanged, which
    // must not reach the handler any more.
    disconnect(tab_changed_connection_);
    // Clearing forgets the widgets without deleting them, as their Qt parents own them. Afterwards
    // the null checks in the other methods treat the pages as absent.
    project_tab_.clear();
    tab_widget_.clear();
    zones_tab_.clear();
    plotter_tab_.clear();
}

} // namespace divuzez
