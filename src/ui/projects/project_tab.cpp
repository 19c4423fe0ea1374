/*
 * Builds a two-card page, fills its list from stored project summaries and keeps the details card
 * in step with the selected row. load_projects() makes the rows and the summaries_ map together,
 * both carrying the project id, and selecting a row runs on_project_selected(), which looks the
 * summary up and hands it to show_details(). That path only previews; load_project_data() also
 * emits project_selected. current_project_id_ is the shared state the button actions work on;
 * show_details() and show_nothing() set it along with the details and the enabled buttons.
 * build_ui() has to run first, since the other methods use the widgets it creates.
 */
#include "ui/projects/project_tab.h"

#include "core/document/project_manager.h"
#include "core/persistence/project_id.h"
#include "core/persistence/storage.h"
#include "ui/dialogs/alert_dialog.h"
#include "ui/dialogs/project_dialog_style.h"
#include "ui/projects/empty_library_widget.h"
#include "ui/projects/project_details_widget.h"
#include "ui/projects/project_fields.h"
#include "ui/projects/project_item_widget.h"
#include "ui/styles/border_radius.h"
#include "ui/styles/button_styles.h"
#include "ui/styles/colors.h"
#include "ui/styles/spacing.h"

#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace divuzez {

namespace {

constexpr int PAGE_MARGIN = 8;
constexpr int CARD_MARGIN = 16;

// The page's buttons take their look from the page's style sheet by the
// "look" property: primary, secondary or danger.
QPushButton* make_button(const QString& text, const char* look, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    // Qt matches property selectors when it polishes a widget, so the property is set before the
    // button is first shown; changing it later would need the style to be applied again.
    button->setProperty("look", QString::fromLatin1(look));
    return button;
}

// look_selector("danger") yields QPushButton[look="danger"], so a rule under it matches just the
// buttons that make_button() gave that value.
QString look_selector(const char* look) {
    return QStringLiteral("QPushButton[look=\"%1\"]").arg(QString::fromLatin1(look));
}

// One sheet for the whole page: a style sheet per widget costs a parse and
// a style object each, which the window pays for before it first shows.
QString page_style_sheet() {
    QString sheet =
        QStringLiteral("QWidget#project_tab { background-color: %1; }\n").arg(Colors::BG_SECONDARY);
    sheet += section_card_rules();
    sheet += QStringLiteral("QListWidget#project_list { border: none; background: transparent;"
                            " outline: none; }\n"
                            "QListWidget#project_list::item { border-radius: %1px; }\n"
                            "QListWidget#project_list::item:selected { background-color: %2;"
                            " border: 1px solid %3; }\n")
                 .arg(BorderRadius::LG)
                 .arg(Colors::PRIMARY_LIGHT, Colors::PRIMARY);
    sheet += ButtonStyles::get_primary_button_style(look_selector("primary"));
    sheet += ButtonStyles::get_secondary_button_style(look_selector("secondary"));
    sheet += ButtonStyles::get_danger_button_style(look_selector("danger"));
    sheet += EmptyLibraryWidget::style_rules();
    sheet += ProjectDetailsWidget::style_rules();
    return sheet;
}

} // namespace

ProjectTab::ProjectTab(Storage& storage, ProjectManager& project_manager, QWidget* parent)
    : QWidget(parent), storage_(storage), project_manager_(project_manager),
      log_(get_logger("project_tab")) {
    build_ui();
    // The list is filled last because loading adds rows to list_, and build_ui() must already have
    // connected the row signals that switch off the empty-library message.
    load_projects();
}

ProjectTab::~ProjectTab() {
    // The list empties its model while the page's children are destroyed;
    // the empty-library message must not follow it then.
    disconnect(list_->model(), nullptr, this, nullptr);
}

void ProjectTab::build_ui() {
    setObjectName(QStringLiteral("project_tab"));
    // A QWidget subclass does not paint a style sheet background by itself; without this attribute
    // the #project_tab colour would not show.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(page_style_sheet());
    auto* page = new QHBoxLayout(this);
    page->setContentsMargins(PAGE_MARGIN, PAGE_MARGIN, PAGE_MARGIN, PAGE_MARGIN);
    page->setSpacing(PAGE_MARGIN);

    const QMargins card_margins(CARD_MARGIN, CARD_MARGIN, CARD_MARGIN, CARD_MARGIN);
    auto* list_card = new QFrame(this);
    QVBoxLayout* list_column =
        setup_section_card(list_card, tr("Projects"), card_margins, Spacing::MD);
    list_ = new QListWidget(list_card);
    list_->setObjectName(QStringLiteral("project_list"));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    empty_library_ = new EmptyLibraryWidget(list_card);
    list_stack_ = new QStackedWidget(list_card);
    list_stack_->addWidget(list_);
    list_stack_->addWidget(empty_library_);
    list_column->addWidget(list_stack_, 1);
    auto* list_buttons = new QHBoxLayout();
    list_buttons->setSpacing(Spacing::BASE);
    new_button_ = make_button(tr("New Project"), "primary", this);
    import_button_ = make_button(tr("Import Project"), "secondary", this);
    delete_button_ = make_button(tr("Delete Project"), "danger", this);
    list_buttons->addWidget(new_button_);
    list_buttons->addWidget(import_button_);
    list_buttons->addWidget(delete_button_);
    list_column->addLayout(list_buttons);
    page->addWidget(list_card, 1);

    auto* details_card = new QFrame(this);
    QVBoxLayout* details_column =
        setup_section_card(details_card, tr("Project Details"), card_margins, Spacing::MD);
    details_ = new ProjectDetailsWidget(details_card);
    details_column->addWidget(details_, 1);
    auto* details_buttons = new QHBoxLayout();
    details_buttons->setSpacing(Spacing::BASE);
    open_button_ = make_button(tr("Open in Editor"), "primary", this);
    edit_button_ = make_button(tr("Edit Details"), "secondary", this);
    export_button_ = make_button(tr("Export"), "secondary", this);
    details_buttons->addWidget(open_button_);
    details_buttons->addWidget(edit_button_);
    details_buttons->addWidget(export_button_);
    details_buttons->addStretch();
    details_column->addLayout(details_buttons);
    page->addWidget(details_card, 1);

    // No row is selected yet. New and import stay enabled because they need no project.
    set_project_buttons_enabled(false);

    connect(list_, &QListWidget::itemSelectionChanged, this, &ProjectTab::on_project_selected);
    connect(list_, &QListWidget::itemDoubleClicked, this, &ProjectTab::on_item_double_clicked);
    connect(new_button_, &QPushButton::clicked, this, &ProjectTab::on_new_project);
    connect(import_button_, &QPushButton::clicked, this, &ProjectTab::on_open_project);
    connect(delete_button_, &QPushButton::clicked, this, &ProjectTab::on_delete_project);
    connect(open_button_, &QPushButton::clicked, this, &ProjectTab::on_open_in_editor);
    connect(edit_button_, &QPushButton::clicked, this, &ProjectTab::on_edit_project);
    connect(export_button_, &QPushButton::clicked, this, &ProjectTab::on_export_project);
    connect(empty_library_, &EmptyLibraryWidget::new_project_requested, this,
            &ProjectTab::on_new_project);
    connect(empty_library_, &EmptyLibraryWidget::open_sample_requested, this,
            &ProjectTab::open_sample_requested);
    // However the list is filled, its rows decide whether the message shows.
    QAbstractItemModel* rows = list_->model();
    connect(rows, &QAbstractItemModel::rowsInserted, this, &ProjectTab::update_empty_state);
    connect(rows, &QAbstractItemModel::rowsRemoved, this, &ProjectTab::update_empty_state);
    connect(rows, &QAbstractItemModel::modelReset, this, &ProjectTab::update_empty_state);
    update_empty_state();
}

void ProjectTab::update_empty_state() {
    list_stack_->setCurrentWidget(list_->count() == 0 ? static_cast<QWidget*>(empty_library_)
                                                      : list_);
}

// Rows and summaries_ are dropped and rebuilt as a pair, so pointers from current_summary() do not
// outlive this call. A project without an id gets no row, as nothing could look it up later.
void ProjectTab::load_projects() {
    list_->clear();
    summaries_.clear();
    for (ProjectSummary& summary : storage_.get_project_summaries()) {
        const QString id = summary.id_text();
        if (id.isEmpty()) {
            LOG_WARNING(log_, "Skipping project without id: {}", summary.file_path);
            continue;
        }
        // Passing the list as parent appends the item at once, which fires rowsInserted and swaps
        // out the empty-library message on the first row.
        auto* item = new QListWidgetItem(list_);
        item->setData(Qt::UserRole, id);
        try {
            auto* row = summary.is_damaged() ? ProjectItemWidget::damaged(summary)
                                             : new ProjectItemWidget(summary.row_fields());
            item->setSizeHint(row->sizeHint());
            list_->setItemWidget(item, row);
            connect(row, &ProjectItemWidget::clicked, this,
                    [this](const QString& project_id) { select_project_by_id(project_id); });
            connect(row, &ProjectItemWidget::restore_requested, this,
                    &ProjectTab::restore_from_backup);
        } catch (const std::exception& e) {
            // A plain row still lets the user select, open, export or delete it.
            LOG_ERROR(log_, "Cannot describe project {} in the list: {}", id, e.what());
            item->setText(tr("Project %1").arg(id));
        }
        // Moving comes last because the row is built from the summary first. When two files carry
        // the same id, the later one's summary replaces the earlier one's in the map.
        summaries_.insert_or_assign(id, std::move(summary));
    }
    LOG_DEBUG(log_, "Project list shows {} projects", list_->count());
}

// The id is copied first because clearing the list can end the selection, and show_nothing() then
// empties current_project_id_. Selecting the row again runs on_project_selected(), which refills
// the details. A project that is no longer listed is left unselected.
void ProjectTab::refresh_keeping_selection() {
    const QString id = current_project_id_;
    load_projects();
    if (!id.isEmpty() && summaries_.count(id) > 0) {
        select_project_by_id(id);
    }
}

// Setting the current item changes the selection, and that signal brings up the details before
// this returns. True means the row was found, even if its file turned out to be gone; selecting
// the row already selected emits nothing.
bool ProjectTab::select_project_by_id(const QString& project_id) {
    if (project_id.isEmpty()) {
        return false;
    }
    for (int row = 0; row < list_->count(); ++row) {
        QListWidgetItem* item = list_->item(row);
        if (item->data(Qt::UserRole).toString() == project_id) {
            list_->setCurrentItem(item);
            return true;
        }
    }
    LOG_WARNING(log_, "Project not found in list: {}", project_id);
    return false;
}

// The pointer refers into summaries_, so use it before the next load_projects() call or erase.
const ProjectSummary* ProjectTab::current_summary(const QString& project_id) {
    const auto it = summaries_.find(project_id);
    if (it == summaries_.end()) {
        return nullptr;
    }
    ProjectSummary& summary = it->second;
    if (!summary.is_current()) {
        // Written by another program since the list was built: read it again
        // (or lose it), and rebuild the list once control returns to the
        // event loop so that its row agrees.
        LOG_INFO(log_, "Project {} changed on disk; refreshing the list", project_id);
        std::optional<ProjectSummary> fresh = ProjectSummary::read(summary.file_path);
        // Rebuilding right here would clear summaries_ while `summary` and the caller's pointer
        // still refer into it.
        QTimer::singleShot(0, this, &ProjectTab::refresh_keeping_selection);
        // An entry is dropped when its file is gone, could not be read again, or now holds another
        // id: if the entry is "a" and the file now says "b", keeping it would put b's details
        // under a's row.
        if (!QFileInfo::exists(summary.file_path) || !fresh || fresh->id_text() != project_id) {
            summaries_.erase(it);
            return nullptr;
        }
        summary = std::move(*fresh);
    }
    return &summary;
}

// Also runs when the selection becomes empty, as when the list is cleared. It emits no
// project_selected, so browsing rows is not reported as choosing a project.
void ProjectTab::on_project_selected() {
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    if (selected.isEmpty()) {
        show_nothing();
        return;
    }
    const QString id = selected.first()->data(Qt::UserRole).toString();
    const ProjectSummary* summary = current_summary(id);
    if (summary == nullptr) {
        // The file went away after the list was built. Show nothing rather
        // than another project's details under this row.
        LOG_WARNING(log_, "Cannot preview project {}", id);
        show_nothing();
        return;
    }
    show_details(*summary);
}

// Stricter than a preview: a damaged project can be selected in the list but is refused here with
// an alert. On failure nothing is emitted and this method leaves the details as they are.
bool ProjectTab::load_project_data(const QString& project_id) {
    const ProjectSummary* summary = current_summary(project_id);
    if (summary == nullptr || summary->is_damaged()) {
        show_error(tr("Failed to load project %1").arg(project_id));
        return false;
    }
    show_details(*summary);
    QString name = project_fields::text_value(summary->fields, "name");
    if (name.isEmpty()) {
        name = tr("Unnamed Project");
    }
    emit project_selected(project_id, name);
    return true;
}

bool ProjectTab::load_project(const QString& project_id) {
    if (project_id.isEmpty()) {
        return false;
    }
    if (!select_project_by_id(project_id)) {
        // The list may predate the project's file, so it is rebuilt once before giving up.
        load_projects();
        if (!select_project_by_id(project_id)) {
            return false;
        }
    }
    if (!load_project_data(project_id)) {
        return false;
    }
    // Runs after project_selected has been emitted, so flags set by directly connected slots while
    // they load the project are cleared as well.
    project_manager_.reset_modification_flags();
    return true;
}

void ProjectTab::on_open_in_editor() {
    if (!current_project_id_.isEmpty()) {
        emit open_project_requested(current_project_id_);
    }
}

void ProjectTab::on_item_double_clicked(QListWidgetItem* item) {
    if (item == nullptr) {
        return;
    }
    // The id comes from the item itself because current_project_id_ is empty when the preview of
    // this row found no file.
    current_project_id_ = item->data(Qt::UserRole).toString();
    on_open_in_editor();
}

void ProjectTab::show_details(const ProjectSummary& summary) {
    const QString project_id = summary.id_text();
    current_project_id_ = project_id;
    if (summary.is_damaged()) {
        // Only deleting applies to a file that cannot be read; its row
        // offers the restore.
        set_project_buttons_enabled(false);
        delete_button_->setEnabled(true);
        details_->show_placeholder();
        return;
    }
    try {
        details_->show_project(summary.fields);
    } catch (const std::exception& e) {
        LOG_ERROR(log_, "Cannot show the details of project {}: {}", project_id, e.what());
        details_->show_placeholder();
    }
    // Reached after a failed display too: the actions go by id and do not need the panel.
    set_project_buttons_enabled(true);
}

// Clearing the id matters as much as disabling the buttons: on_open_in_editor() tests it and emits
// nothing while it is empty.
void ProjectTab::show_nothing() {
    set_project_buttons_enabled(false);
    current_project_id_.clear();
    details_->show_placeholder();
}

void ProjectTab::set_project_buttons_enabled(bool enabled) {
    for (QPushButton* button : {delete_button_, open_button_, edit_button_, export_button_}) {
        button->setEnabled(enabled);
    }
}

// The manager's id is brought to the text form used by the rows before comparing. With no usable
// id there, the optional is empty and the answer is false.
bool ProjectTab::is_open_project(const QString& project_id) const {
    const std::optional<QString> open = project_id_stem(project_manager_.get_current_project_id());
    return open && *open == project_id;
}

void ProjectTab::show_error(const QString& message) {
    AlertDialog::show_error(this, tr("Error"), message);
}

} // namespace divuzez
