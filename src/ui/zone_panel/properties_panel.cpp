/*
 * Ties the zone tree, the property form, the controllers and materials editors and the notes into
 * one tabbed widget and turns what the user does there into signals. Edits leave through
 * report_edit or straight from an item editor's items_changed, both ending in user_action; data
 * comes back through update_tree and show_zone_properties. On that way back filling_ is true, and
 * the tree, form and notes handlers return early on it, which keeps a refresh from being reported
 * as an edit. The selected index is held here and copied to both item editors.
 */
#include "ui/zone_panel/properties_panel.h"

#include "core/geometry/scale_manager.h"
#include "core/support/formatting.h"
#include "ui/dialogs/alert_dialog.h"
#include "ui/dialogs/confirm_dialog.h"
#include "ui/dialogs/dialog_responder.h"
#include "ui/styles/button_styles.h"
#include "ui/styles/colors.h"
#include "ui/styles/spacing.h"
#include "ui/styles/typography.h"
#include "ui/zone_panel/controller_manager.h"
#include "ui/zone_panel/material_manager.h"
#include "ui/zone_panel/panel_style.h"
#include "ui/zone_panel/zone_creation_dialog.h"
#include "ui/zone_panel/zone_notes_editor.h"
#include "ui/zone_panel/zone_properties_form.h"
#include "ui/zone_panel/zone_tree.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>
#include <exception>

namespace divuzez {

namespace {

constexpr int PANEL_MIN_WIDTH = 300;

// A frameless scroll area around `content`, so that a short window never
// squeezes the cards.
QScrollArea* scrolling(QWidget* content, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area takes ownership here, which is why the tab builders create their content
    // widget without a parent.
    scroll->setWidget(content);
    content->setObjectName(QStringLiteral("tab_content"));
    // The selector names this one object, so the grey background does not spread to the cards and
    // inputs inside it.
    content->setStyleSheet(
        QStringLiteral("QWidget#tab_content { background-color: %1; }").arg(Colors::GRAY_100));
    return scroll;
}

QVBoxLayout* content_layout(QWidget* content) {
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(Spacing::BASE, Spacing::BASE, Spacing::BASE, Spacing::BASE);
    layout->setSpacing(Spacing::MD);
    return layout;
}

} // namespace

// The order matters: the item editors must exist before the materials tab asks them for their
// sections, and the form, notes, label and Delete button must exist before show_no_selection
// touches them.
PropertiesPanel::PropertiesPanel(const ScaleManager& scale_manager, QWidget* parent)
    : QWidget(parent), scale_manager_(scale_manager), log_(get_logger("properties_panel")) {
    setObjectName(QStringLiteral("properties_panel"));
    setMinimumWidth(PANEL_MIN_WIDTH);
    setStyleSheet(panel_style::style_sheet());

    controllers_ = new ControllerManager(this);
    materials_ = new MaterialManager(this);
    // Fetches the list anew on every call, so an editor works on the zone as it is at that moment.
    // With three zones, index 3 gives nullopt instead of reading past the end.
    const ZoneItemEditor::ZoneLookup lookup = [this](int index) -> std::optional<ZoneRecord> {
        const QList<ZoneRecord> zones = current_zones();
        if (index < 0 || index >= zones.size()) {
            return std::nullopt;
        }
        return zones.at(index);
    };
    for (ZoneItemEditor* editor :
         std::initializer_list<ZoneItemEditor*>{controllers_, materials_}) {
        editor->set_zone_lookup(lookup);
        // These changes bypass report_edit: filling_ does not hold them back, and the index is the
        // one the editor sends, not selected_index_.
        connect(editor, &ZoneItemEditor::items_changed, this,
                [this](int index, const QString& key, const Json& items) {
                    emit user_action(QStringLiteral("zone"), index, key, items);
                });
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Spacing::BASE);
    tabs_ = new QTabWidget(this);
    tabs_->setDocumentMode(false);
    tabs_->addTab(build_zones_tab(), tr("Zones"));
    tabs_->addTab(build_materials_tab(), tr("Materials"));
    notes_ = new ZoneNotesEditor(this);
    connect(notes_, &ZoneNotesEditor::notes_changed, this, [this](const QString& text) {
        report_edit(QStringLiteral("notes"), Json(text.toStdString()));
    });
    tabs_->addTab(notes_, tr("Notes"));
    layout->addWidget(tabs_, 1);

    no_selection_label_ = new QLabel(tr("Select a zone to view properties"), this);
    no_selection_label_->setObjectName(QStringLiteral("no_selection"));
    no_selection_label_->setAlignment(Qt::AlignCenter);
    no_selection_label_->setStyleSheet(
        QStringLiteral("QLabel#no_selection { color: %1; font-size: %2px; padding: %3px; }")
            .arg(Colors::TEXT_MUTED)
            .arg(Typography::FONT_SIZE_BASE)
            .arg(Spacing::BASE));
    layout->addWidget(no_selection_label_);

    show_no_selection();
}

QWidget* PropertiesPanel::build_zones_tab() {
    auto* content = new QWidget();
    QVBoxLayout* layout = content_layout(content);

    auto* management = new QFrame(content);
    QVBoxLayout* card = panel_style::setup_card(management, tr("Zone Management"));
    tree_ = new ZoneTree(management);
    connect(tree_, &QTreeWidget::itemSelectionChanged, this,
            &PropertiesPanel::on_tree_selection_changed);
    card->addWidget(tree_, 1);
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(Spacing::BASE);
    // Zones are created from the page's toolbar; this button stays hidden.
    add_zone_button_ = new QPushButton(tr("+ Zone"), management);
    add_zone_button_->setObjectName(QStringLiteral("add_zone"));
    add_zone_button_->setStyleSheet(ButtonStyles::get_primary_button_style());
    add_zone_button_->hide();
    connect(add_zone_button_, &QPushButton::clicked, this, &PropertiesPanel::on_create_zone);
    delete_button_ = new QPushButton(tr("Delete"), management);
    delete_button_->setObjectName(QStringLiteral("delete_zone"));
    delete_button_->setStyleSheet(ButtonStyles::get_danger_button_style());
    connect(delete_button_, &QPushButton::clicked, this, &PropertiesPanel::on_delete_zone);
    buttons->addStretch();
    buttons->addWidget(add_zone_button_);
    buttons->addWidget(delete_button_);
    card->addLayout(buttons);
    layout->addWidget(management);

    form_ = new ZonePropertiesForm(content);
    connect(form_, &ZonePropertiesForm::field_changed, this, &PropertiesPanel::report_edit);
    layout->addWidget(form_);
    layout->addStretch();
    return scrolling(content, this);
}

QWidget* PropertiesPanel::build_materials_tab() {
    auto* content = new QWidget();
    QVBoxLayout* layout = content_layout(content);
    layout->addWidget(controllers_->create_controllers_section(content));
    layout->addWidget(materials_->create_materials_section(content));
    layout->addStretch();
    return scrolling(content, this);
}

void PropertiesPanel::set_zone_source(ZoneSource source) {
    zone_source_ = std::move(source);
}

void PropertiesPanel::set_zone_creator(ZoneCreator creator) {
    zone_creator_ = std::move(creator);
}

// Calls the source each time, so two calls in a row may return different lists. Code that checks
// an index and then reads the zone should keep one copy, as on_delete_zone does.
QList<ZoneRecord> PropertiesPanel::current_zones() const {
    return zone_source_ ? zone_source_() : tree_zones_;
}

// The single place that writes selected_index_. Both editors must get the same value, because they
// look up the zone to change, and label items_changed, with their own copy.
void PropertiesPanel::set_selected_index(std::optional<int> index) {
    selected_index_ = index;
    controllers_->set_selected_zone_index(index);
    materials_->set_selected_zone_index(index);
}

std::optional<double> PropertiesPanel::calibrated_scale() const {
    return scale_manager_.is_calibrated() ? std::optional(scale_manager_.get_scale_factor())
                                          : std::nullopt;
}

void PropertiesPanel::update_tree(const QList<ZoneRecord>& zones,
                                  std::optional<int> selected_index) {
    // A call that arrives while the panel is already filling itself is dropped whole: neither its
    // zones nor its index are stored.
    if (filling_) {
        return;
    }
    // Restores the previous value on every way out, exceptions included. The nested guard in
    // show_no_selection therefore puts back true, not false, and reporting stays off until this
    // method ends.
    const QScopedValueRollback guard(filling_, true);
    tree_zones_ = zones;
    tree_->rebuild(zones, calibrated_scale(), selected_index);
    set_selected_index(selected_index);
    if (zones.isEmpty()) {
        show_no_selection();
    }
    delete_button_->setEnabled(selected_index.has_value());
}

// Leaves selected_index_ alone, so `zone` must be the one at that index: later edits in these
// fields are reported under it.
void PropertiesPanel::show_zone_properties(ZoneRecord zone) {
    const QScopedValueRollback guard(filling_, true);
    no_selection_label_->hide();
    form_->show();
    form_->fill(zone, calibrated_scale());
    delete_button_->setEnabled(true);
    controllers_->load_controllers_for_zone(zone);
    materials_->load_materials_for_zone(zone);
    notes_->load_notes_for_zone(zone);
}

// Changes only what is shown; selected_index_ stays as it is, and update_tree is the way to clear
// it from outside.
void PropertiesPanel::show_no_selection() {
    const QScopedValueRollback guard(filling_, true);
    form_->hide();
    no_selection_label_->show();
    delete_button_->setEnabled(false);
    controllers_->clear_controllers();
    materials_->clear_materials();
    notes_->clear_notes();
}

void PropertiesPanel::on_tree_selection_changed() {
    if (filling_) {
        return;
    }
    // Qt does not support exceptions leaving a slot, so failures end here in the log.
    try {
        const std::optional<int> row = tree_->selected_row();
        if (!row) {
            delete_button_->setEnabled(false);
            return;
        }
        // The tree may lag behind the live list. Row 3 with only three zones left is ignored, so
        // no index without a zone is announced.
        if (*row < 0 || *row >= current_zones().size()) {
            return;
        }
        // Set before the signal: a directly connected page may refresh the panel from within the
        // emit, and edits after that need the new index. filling_ is false here, so such an
        // update_tree call is not dropped.
        set_selected_index(row);
        delete_button_->setEnabled(true);
        emit user_action(QStringLiteral("select"), *row, QStringLiteral("zone"), Json());
    } catch (const std::exception& error) {
        LOG_ERROR(log_, "Zone selection failed: {}", error.what());
        delete_button_->setEnabled(false);
    }
}

// The gate for form and notes edits. Without the filling_ test, values loaded into the fields
// could come back as edits; without a selected zone there is no index to report under.
void PropertiesPanel::report_edit(const QString& key, const Json& value) {
    if (filling_ || !selected_index_) {
        return;
    }
    emit user_action(QStringLiteral("zone"), *selected_index_, key, value);
}

void PropertiesPanel::on_delete_zone() {
    if (!selected_index_) {
        return;
    }
    try {
        // Copied before the question is asked, so the zone named in it is the one reported, even
        // if the selection changes while the dialog is open.
        const int index = *selected_index_;
        const QList<ZoneRecord> zones = current_zones();
        if (index < 0 || index >= zones.size()) {
            AlertDialog::show_warning(this, tr("Zone Not Found"),
                                      tr("The selected zone no longer exists."));
            return;
        }
        const QString name = zones.at(index).name_or(tr("Zone %1").arg(index + 1));
        if (ConfirmDialog::ask(
                this, tr("Delete Zone"),
                tr("Delete '%1'? Edit > Undo brings it back.").arg(format::isolated(name)),
                tr("Delete"), tr("Cancel"), true)) {
            emit delete_requested(index);
        }
    } catch (const std::exception& error) {
        LOG_ERROR(log_, "Deleting the zone failed: {}", error.what());
        AlertDialog::show_error(this, tr("Error"),
                                tr("Failed to delete zone: %1").arg(error.what()));
    }
}

void PropertiesPanel::on_create_zone() {
    try {
        ZoneCreationDialog dialog(this);
        if (DialogResponder::run(dialog) != QDialog::Accepted) {
            return;
        }
        if (!zone_creator_) {
            LOG_WARNING(log_, "No zone creator is connected; the zone was not created");
            return;
        }
        if (zone_creator_(dialog.get_zone_data()) < 0) {
            return;
        }
        // Read after the creator has run, so that a zone source can include the new zone. The last
        // entry is selected: four zones give index 3, an empty list gives no selection.
        const QList<ZoneRecord> zones = current_zones();
        update_tree(zones, zones.isEmpty()
                               ? std::nullopt
                               : std::optional<int>(static_cast<int>(zones.size()) - 1));
    } catch (const std::exception& error) {
        LOG_ERROR(log_, "Creating the zone failed: {}", error.what());
        AlertDialog::show_error(this, tr("Error"),
                                tr("Failed to create zone: %1").arg(error.what()));
    }
}

} // namespace divuzez
