/*
 * Builds the side panel for the current zone and turns the user's choices into calls on the view.
 * The zone is read from the view each time it is needed, while the profile comes from listed_,
 * whose order matches the rows of the profile list. A change of profile or layout choice ends in
 * update_preview(), which also decides whether a layout can be generated; generate_layout() then
 * hands the same choices to the view. The profile list stays empty until populate_profiles() is
 * called. Where the code itself changes the pendant field, the profile list or the placement
 * button, signals are blocked so that the change is not handled as a user's edit.
 */
#include "ui/plotter/plotter_zone_panel.h"

#include "core/acoustics/speaker_profile_manager.h"
#include "core/document/design_document.h"
#include "core/plotter/auto_layout_manager.h"
#include "core/plotter/speaker_data_manager.h"
#include "core/rendering/heatmap_renderer.h"
#include "core/rendering/spl_renderer.h"
#include "core/support/formatting.h"
#include "ui/dialogs/alert_dialog.h"
#include "ui/dialogs/confirm_dialog.h"
#include "ui/plotter/layout_choice_buttons.h"
#include "ui/plotter/placement_manager.h"
#include "ui/plotter/speaker_profile_ui_manager.h"
#include "ui/plotter/speaker_view.h"
#include "ui/plotter_panels/property_panel_style.h"
#include "ui/styles/button_styles.h"
#include "ui/styles/colors.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

namespace divuzez {

namespace {

const QString PLACE_OFF = QStringLiteral("\u2022 Place Speaker");
const QString PLACE_ON = QStringLiteral("\u25CF Placing\u2026 (click to stop)");

QFrame* separator(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(Colors::BORDER_LIGHT));
    return line;
}

// Integers and reals are formatted by different helpers, so an angle stored as an integer is shown
// without a decimal part.
QString angle_text(const ProfileNumber& angle) {
    return angle.is_integer() ? format::whole_number(angle.value())
                              : QString::fromStdString(format::shortest_real(angle.value()));
}

// A missing name is first turned into an empty one, so a zone without a name and a zone with an
// empty name both get the fallback.
QString zone_name_or(const ZoneRecord& zone, const QString& fallback) {
    const QString name = zone.name_or(QString());
    return name.isEmpty() ? fallback : name;
}

} // namespace

// The view must exist already and have its placement manager, because the last step connects to
// it. The panel stores the four pointers and does not delete them.
PlotterZonePanel::PlotterZonePanel(SpeakerView* view, SpeakerProfileManager* profiles,
                                   const AutoLayoutManager* auto_layout,
                                   SpeakerProfileUIManager* profile_ui, QWidget* parent)
    : QWidget(parent), view_(view), profiles_(profiles), auto_layout_(auto_layout),
      profile_ui_(profile_ui) {
    setObjectName(QStringLiteral("property_panel"));
    setStyleSheet(property_panel_style::style_sheet());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(build_header());
    layout->addWidget(separator(this));
    layout->addWidget(build_layout_section());
    layout->addWidget(separator(this));
    layout->addWidget(build_placement_section());
    layout->addWidget(build_spl_section());
    layout->addStretch(1);

    // Placement can also end outside this panel, so the button follows the manager's signal rather
    // than relying on its own clicks alone.
    connect(view_->placement_manager(), &PlacementManager::placement_mode_changed, this,
            &PlotterZonePanel::on_placement_mode_changed);
}

QWidget* PlotterZonePanel::build_header() {
    auto* header = new QWidget(this);
    auto* layout = new QVBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    name_label_ = property_panel_style::make_title(QStringLiteral("\u2014"), header);
    name_label_->setWordWrap(true);
    layout->addWidget(name_label_);

    auto* row = new QHBoxLayout;
    auto* ceiling = new QVBoxLayout;
    ceiling->addWidget(property_panel_style::make_section_title(QStringLiteral("CEILING"), header));
    ceiling_value_ = new QLabel(QStringLiteral("\u2014 ft"), header);
    ceiling->addWidget(ceiling_value_);
    row->addLayout(ceiling);

    auto* pendant = new QVBoxLayout;
    pendant->addWidget(
        property_panel_style::make_section_title(QStringLiteral("PENDANT HEIGHT"), header));
    pendant_height_ = new QDoubleSpinBox(header);
    pendant_height_->setObjectName(QStringLiteral("pendant_height"));
    // The upper limit here is only a starting value; show_zone() replaces it with one derived from
    // the zone's ceiling.
    pendant_height_->setRange(MIN_PENDANT_HEIGHT, 19.0);
    pendant_height_->setSingleStep(0.5);
    pendant_height_->setDecimals(1);
    pendant_height_->setSuffix(QStringLiteral(" ft"));
    pendant_height_->setValue(DEFAULT_PENDANT_HEIGHT);
    pendant_height_->setToolTip(
        QStringLiteral("Default hanging height for pendant speakers in this zone.\n"
                       "Individual speakers can be adjusted when selected."));
    // Connected after the starting value is set, so building the panel cannot write a pendant
    // height into the document.
    connect(pendant_height_, &QDoubleSpinBox::valueChanged, this,
            &PlotterZonePanel::on_pendant_height_edited);
    pendant->addWidget(pendant_height_);
    row->addLayout(pendant);
    layout->addLayout(row);
    return header;
}

QWidget* PlotterZonePanel::build_layout_section() {
    auto* section = new QWidget(this);
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(
        property_panel_style::make_section_title(QStringLiteral("AUTO LAYOUT"), section));
    layout->addWidget(new QLabel(QStringLiteral("Profile"), section));

    profile_combo_ = new QComboBox(section);
    profile_combo_->setObjectName(QStringLiteral("profile_combo"));
    // The handler uses labels and choices that are created further down. That works because the
    // list has no rows yet, so its index cannot change before they exist.
    connect(profile_combo_, &QComboBox::currentIndexChanged, this,
            &PlotterZonePanel::on_profile_changed);
    layout->addWidget(profile_combo_);
    profile_details_ = new QLabel(section);
    profile_details_->setStyleSheet(QStringLiteral("color: %1;").arg(Colors::TEXT_SECONDARY));
    layout->addWidget(profile_details_);

    auto* profile_buttons = new QHBoxLayout;
    auto* new_button = new QPushButton(QStringLiteral("+ New"), section);
    auto* edit_button = new QPushButton(QStringLiteral("Edit"), section);
    connect(new_button, &QPushButton::clicked, this, [this] { profile_ui_->create_profile(); });
    connect(edit_button, &QPushButton::clicked, this, &PlotterZonePanel::edit_chosen_profile);
    profile_buttons->addWidget(new_button);
    profile_buttons->addWidget(edit_button);
    layout->addLayout(profile_buttons);

    choices_ = new LayoutChoiceButtons(section);
    // The pattern, overlap and method rows share this one signal, and the preview reads all three
    // values again whichever of them changed.
    connect(choices_, &LayoutChoiceButtons::changed, this, &PlotterZonePanel::update_preview);
    layout->addWidget(
        property_panel_style::make_section_title(QStringLiteral("GRID PATTERN"), section));
    layout->addWidget(choices_->pattern_row());
    layout->addWidget(
        property_panel_style::make_section_title(QStringLiteral("COVERAGE OVERLAP"), section));
    layout->addWidget(choices_->overlap_row());
    layout->addWidget(
        property_panel_style::make_section_title(QStringLiteral("LAYOUT METHOD"), section));
    layout->addWidget(choices_->method_row());

    preview_label_ = new QLabel(QStringLiteral("Select a profile"), section);
    preview_label_->setObjectName(QStringLiteral("layout_preview"));
    preview_label_->setTextFormat(Qt::RichText);
    layout->addWidget(preview_label_);

    generate_button_ = new QPushButton(QStringLiteral("\u26A1 Generate Layout"), section);
    generate_button_->setObjectName(QStringLiteral("generate_layout"));
    generate_button_->setStyleSheet(ButtonStyles::get_primary_button_style());
    // Stays disabled until update_preview() finds a zone, a profile and at least one speaker to
    // place.
    generate_button_->setEnabled(false);
    connect(generate_button_, &QPushButton::clicked, this, &PlotterZonePanel::generate_layout);
    layout->addWidget(generate_button_);
    return section;
}

QWidget* PlotterZonePanel::build_placement_section() {
    auto* section = new QWidget(this);
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(
        property_panel_style::make_section_title(QStringLiteral("MANUAL PLACEMENT"), section));
    place_button_ = new QPushButton(PLACE_OFF, section);
    place_button_->setObjectName(QStringLiteral("place_speaker"));
    place_button_->setCheckable(true);
    // Listens to toggled rather than clicked, so a change of the checked state made by code would
    // also start or stop placement. That is why show_place_button_off() blocks the signal.
    connect(place_button_, &QPushButton::toggled, this, &PlotterZonePanel::on_place_toggled);
    layout->addWidget(place_button_);
    return section;
}

QWidget* PlotterZonePanel::build_spl_section() {
    spl_section_ = new QWidget(this);
    auto* layout = new QVBoxLayout(spl_section_);
    layout->setContentsMargins(0, 0, 0, 0);
    // The line belongs to the section itself, so it disappears together with the figures when the
    // section is hidden.
    layout->addWidget(separator(spl_section_));
    layout->addWidget(
        property_panel_style::make_section_title(QStringLiteral("PREDICTED LEVEL"), spl_section_));
    spl_label_ = new QLabel(spl_section_);
    spl_label_->setObjectName(QStringLiteral("spl_figures"));
    spl_label_->setTextFormat(Qt::RichText);
    spl_label_->setWordWrap(true);
    layout->addWidget(spl_label_);
    spl_section_->hide();
    return spl_section_;
}

// Three states are told apart: null hides the section, a display without figures shows a reason or
// a waiting text, and a display with figures shows the numbers. The display is only read during
// the call and no pointer to it is kept.
void PlotterZonePanel::show_spl(const SplDisplay* display) {
    spl_section_->setVisible(display != nullptr);
    if (display == nullptr)
        return;
    if (!display->figures) {
        // Neither figures nor a reason: the first map is still being computed.
        spl_label_->setText(
            display->error.isEmpty()
                ? QStringLiteral("Computing the predicted level\u2026")
                : QStringLiteral("No map: %1.").arg(display->error.toHtmlEscaped()));
        return;
    }
    const SplFigures& f = *display->figures;
    const auto db = [](double value) { return format::fixed(value, 1); };
    const auto pct = [](double value) { return format::fixed(value, 0); };
    // The first arg() call fills %1 to %8 in one pass. The two calls after it each fill the lowest
    // marker still left, so the sample count must come before the grid size: the count goes to %9
    // and the size to %10.
    spl_label_->setText(
        QStringLiteral("Median <b>%1 dB</b> \u00B7 range %2\u2013%3 dB<br>"
                       "Mean %4 dB<br>"
                       "Within \u00B13 dB: <b>%5 %</b> \u00B7 \u00B11 dB: %6 %<br>"
                       "At target \u22123 dB or more: <b>%7 %</b><br>"
                       "<span style=\"color:%8\">%9 samples on a %10 ft grid</span>")
            .arg(db(f.median_db), db(f.min_db), db(f.max_db), db(f.mean_db), pct(f.within_3db_pct),
                 pct(f.within_1db_pct), pct(f.at_target_pct),
                 QString::fromLatin1(Colors::TEXT_SECONDARY))
            .arg(f.samples)
            .arg(QString::fromStdString(format::shortest_real(display->resolution_ft))));
}

QString PlotterZonePanel::spl_text() const {
    // Visibility is asked relative to this panel, so the text is still returned when the panel
    // itself is not on screen. It is empty only when something inside the panel, normally the
    // section, is hidden.
    return spl_label_->isVisibleTo(this) ? spl_label_->text() : QString();
}

void PlotterZonePanel::show_zone(const ZoneRecord& zone) {
    name_label_->setText(zone_name_or(zone, QStringLiteral("Zone")));
    const double ceiling = zone.ceiling_height();
    ceiling_value_->setText(QStringLiteral("%1 ft").arg(format::fixed(ceiling, 0)));
    // The highest a pendant may hang is a foot below the ceiling, never
    // below the lowest height offered.
    const double highest = std::max(MIN_PENDANT_HEIGHT, ceiling - 1.0);
    // Lowering the maximum can clamp the current value and emit valueChanged. Without the blocker,
    // merely selecting a zone would run on_pendant_height_edited() and write to the document.
    const QSignalBlocker quiet(pendant_height_);
    // With a 9 ft ceiling the maximum is 8, so a zone at the default of 9 shows 8. With a 4.5 ft
    // ceiling, 3.5 would fall under the minimum, so the maximum becomes 4. The clamped value is
    // only shown, not stored in the zone.
    pendant_height_->setMaximum(highest);
    pendant_height_->setValue(std::min(zone.pendant_height_or(DEFAULT_PENDANT_HEIGHT), highest));
}

void PlotterZonePanel::populate_profiles() {
    // The name is copied because chosen_profile() points into listed_, which is replaced below.
    const QString remembered = chosen_profile() ? chosen_profile()->name : QString();
    {
        // Clearing the list and adding the first row both change the current index. The blocker
        // keeps on_profile_changed() from running while the rows and listed_ do not match.
        const QSignalBlocker quiet(profile_combo_);
        profile_combo_->clear();
        listed_ = profiles_->list_profiles();
        // Without a remembered name in the new list the first profile is chosen; an empty list
        // gives -1, meaning no choice.
        int chosen = listed_.empty() ? -1 : 0;
        for (int i = 0; i < static_cast<int>(listed_.size()); ++i) {
            const SpeakerProfile& profile = listed_[i].second;
            profile_combo_->addItem(
                profile.manufacturer.isEmpty()
                    ? profile.name
                    : QStringLiteral("%1 \u2014 %2").arg(profile.manufacturer, profile.name));
            // The loop does not stop at a match, so if two profiles share the remembered name, the
            // later one is chosen.
            if (!remembered.isEmpty() && profile.name == remembered)
                chosen = i;
        }
        profile_combo_->setCurrentIndex(chosen);
    }
    // Called by hand once the blocker is gone, because the signal was held back. It is also needed
    // when the index is unchanged, since the profile behind it may have been edited.
    on_profile_changed();
}

// The pointer refers to an element of listed_ and is valid only until the next
// populate_profiles(). Code that needs the profile for longer has to copy it.
const SpeakerProfile* PlotterZonePanel::chosen_profile() const {
    const int index = profile_combo_->currentIndex();
    if (index < 0 || index >= static_cast<int>(listed_.size()))
        return nullptr;
    return &listed_[index].second;
}

// Uses the same index check as chosen_profile(), and returns an empty key where that returns null.
QString PlotterZonePanel::chosen_profile_key() const {
    const int index = profile_combo_->currentIndex();
    return index < 0 || index >= static_cast<int>(listed_.size()) ? QString()
                                                                  : listed_[index].first;
}

void PlotterZonePanel::on_profile_changed() {
    const SpeakerProfile* profile = chosen_profile();
    profile_details_->setText(
        profile ? QStringLiteral("%1\u00B0 \u00B7 %2")
                      .arg(angle_text(profile->dispersion_angle_h), profile->model_type.isEmpty()
                                                                        ? QStringLiteral("Unknown")
                                                                        : profile->model_type)
                : QString());
    update_preview();
}

// A count of zero stands for "nothing to place". It is returned when the zone or the profile is
// missing, so callers need to test only the count.
std::pair<int, double> PlotterZonePanel::preview() const {
    const auto& zone = view_->current_zone();
    const SpeakerProfile* profile = chosen_profile();
    if (!zone || !profile)
        return {0, 0.0};
    return auto_layout_->preview_layout(&*zone, profile, choices_->grid_type(),
                                        choices_->overlap_pct(), choices_->layout_method());
}

void PlotterZonePanel::update_preview() {
    if (!view_->current_zone() || !chosen_profile()) {
        preview_label_->setText(QStringLiteral("Select a profile"));
        generate_button_->setEnabled(false);
        return;
    }
    const auto [count, spacing] = preview();
    preview_label_->setText(QStringLiteral("<b>%1</b> speakers \u00B7 <b>%2 ft</b> spacing")
                                .arg(count)
                                .arg(format::fixed(spacing, 1)));
    // A zone and a profile are not enough: if the choices give no speakers, the numbers are still
    // shown but the button stays off.
    generate_button_->setEnabled(count > 0);
}

QString PlotterZonePanel::preview_text() const {
    return preview_label_->text();
}

bool PlotterZonePanel::can_generate() const {
    return generate_button_->isEnabled();
}

// Switching on does not simply enable the button. It goes through update_preview(), because the
// button also depends on the zone, the profile and the speaker count.
void PlotterZonePanel::set_controls_enabled(bool enabled) {
    profile_combo_->setEnabled(enabled);
    if (!enabled)
        generate_button_->setEnabled(false);
    else
        update_preview();
}

void PlotterZonePanel::generate_layout() {
    const auto& zone = view_->current_zone();
    const SpeakerProfile* profile = chosen_profile();
    if (!zone || !profile)
        return;
    // Worked out again here instead of being read from the label, so the question shows numbers
    // that match the current choices.
    const auto [count, spacing] = preview();
    if (count <= 0)
        return;
    // Copies are taken before the question opens. The profile pointer leads into listed_, and a
    // refill of the list while the dialog waits would leave it dangling.
    const ZoneRecord target = *zone;
    const SpeakerProfile chosen = *profile;
    const bool confirmed =
        ConfirmDialog::ask(this, QStringLiteral("Generate Layout"),
                           QStringLiteral("Place %1 speakers at %2 ft spacing in '%3'?")
                               .arg(count)
                               .arg(format::fixed(spacing, 1))
                               .arg(zone_name_or(target, QStringLiteral("this zone"))),
                           QStringLiteral("Place Speakers"));
    if (!confirmed)
        return;
    // The grid type is not an argument of run_auto_layout(), so it has to be set on the view
    // first.
    view_->set_grid_type(choices_->grid_type());
    view_->run_auto_layout(target, &chosen, choices_->overlap_pct(), choices_->layout_method());
    // The button that had the focus is hidden now that a speaker is shown;
    // keep the keys (Delete, Escape) with the drawing.
    view_->setFocus();
}

void PlotterZonePanel::on_pendant_height_edited(double height) {
    auto zone = view_->current_zone();
    if (!zone)
        return;
    // The document is changed first, then the speaker data, and the heat map cache is dropped
    // before the repaint is requested, so that the repaint does not use a map made for the old
    // height. Listeners are told last, when all of this is done.
    view_->document().set_zone_fields(zone->id_text(), Json{{"pendant_height", height}},
                                      QStringLiteral("Change Pendant Height of '%1'")
                                          .arg(zone_name_or(*zone, QStringLiteral("Zone"))));
    view_->speaker_data_manager()->set_zone_pendant_height(height);
    view_->heatmap_renderer().invalidate_cache();
    view_->request_repaint();
    emit pendant_height_changed(height);
}

void PlotterZonePanel::on_place_toggled(bool on) {
    if (!on) {
        place_button_->setText(PLACE_OFF);
        // Leaves the view alone if placement has already ended, so the mode is not switched off
        // twice.
        if (view_->placement_mode())
            view_->set_placement_mode(false);
        return;
    }
    const SpeakerProfile* profile = chosen_profile();
    if (!profile) {
        AlertDialog::show_warning(this, QStringLiteral("Place Speaker"),
                                  QStringLiteral("Select a profile first."));
        // The click has already checked the button, so it must be put back when there is nothing
        // to place.
        show_place_button_off();
        return;
    }
    const SpeakerProfile chosen = *profile;
    // The profile is set before the mode is switched on, so placement starts with the chosen
    // speaker.
    view_->set_speaker_profile(&chosen);
    view_->set_placement_mode(true);
    // The view may refuse the mode, so the result is read back instead of assumed. The "placing"
    // text appears only if the mode is really on.
    if (view_->placement_mode())
        place_button_->setText(PLACE_ON);
    else
        show_place_button_off(); // no zone: the view said why in the status line
}

void PlotterZonePanel::on_placement_mode_changed(bool enabled, const QString& mode) {
    // Any mode other than speaker placement also releases the button, even when it is reported as
    // enabled.
    if (!(enabled && mode == PlacementManager::MODE_SPEAKER))
        show_place_button_off();
}

void PlotterZonePanel::show_place_button_off() {
    // Without the blocker, unchecking would call on_place_toggled(false), which could switch off a
    // different placement mode that has just begun.
    const QSignalBlocker quiet(place_button_);
    place_button_->setChecked(false);
    place_button_->setText(PLACE_OFF);
}

void PlotterZonePanel::edit_chosen_profile() {
    const QString key = chosen_profile_key();
    if (key.isEmpty())
        return;
    // The profile manager edits its own selection, so this panel's choice is passed on by key
    // first, and nothing is opened if that key cannot be selected.
    if (profile_ui_->select_profile_by_key(key))
        profile_ui_->edit_selected_profile();
}

} // namespace divuzez
