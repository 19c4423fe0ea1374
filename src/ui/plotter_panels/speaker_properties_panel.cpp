/*
 * Fills the base panel with a speaker's power, tap and mounting height fields and a read-only
 * coverage estimate. Showing a speaker stores its id, rebuilds the tap list, picks which rows are
 * visible and computes the estimate from the record and the provider's zone. Edits go the other
 * way, through announce(), with the tap list and the power field both reporting as "power". The
 * estimate labels change only when a speaker is shown, not on the edit itself.
 */
#include "ui/plotter_panels/speaker_properties_panel.h"

#include "core/circuits/circuit_figures.h"
#include "core/plotter/json_fields.h"
#include "ui/plotter_panels/property_panel_style.h"
#include "ui/plotter_panels/speaker_coverage_estimate.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace divuzez {

namespace {

// Shown in the spin boxes for records without a value.
constexpr double SHOWN_POWER_W = 15.0;
constexpr double SHOWN_MOUNTING_HEIGHT_FT = 9.0;

// The range is set before the value because setValue() clamps to the range in force. Callers
// connect their handlers after this returns, so the start value is not announced.
QDoubleSpinBox* make_spin_box(const char* name, double minimum, double maximum, double step,
                              double value, const QString& suffix, QWidget* parent) {
    auto* spin = new QDoubleSpinBox(parent);
    spin->setObjectName(QLatin1String(name));
    spin->setRange(minimum, maximum);
    spin->setSingleStep(step);
    spin->setDecimals(1);
    spin->setValue(value);
    spin->setSuffix(suffix);
    // One announcement per finished entry instead of one per keystroke.
    spin->setKeyboardTracking(false);
    return spin;
}

QLabel* make_value(const char* name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

} // namespace

SpeakerPropertiesPanel::SpeakerPropertiesPanel(QWidget* parent)
    : RecordPropertiesPanel(QStringLiteral("Speaker Properties"), QStringLiteral("Delete Speaker"),
                            QStringLiteral("Select a speaker to edit properties"), parent) {
    // Kept as a member because show_speaker_properties() hides and shows single rows of it.
    form_ = new QFormLayout();
    power_ =
        make_spin_box("power", 1.0, 100.0, 5.0, SHOWN_POWER_W, QStringLiteral(" W"), content());
    form_->addRow(QStringLiteral("Power:"), power_);
    // Shares its purpose with the power field above; once a speaker is shown, just one of the two
    // rows is visible.
    tap_ = new QComboBox(content());
    tap_->setObjectName(QStringLiteral("power_tap"));
    form_->addRow(QStringLiteral("Tap:"), tap_);
    mounting_height_ =
        make_spin_box("mounting_height", 4.0, 20.0, 0.5, 8.0, QStringLiteral(" ft"), content());
    form_->addRow(QStringLiteral("Mounting Height:"), mounting_height_);
    body()->addLayout(form_);

    auto* separator = new QFrame(content());
    separator->setFrameShape(QFrame::HLine);
    body()->addWidget(separator);
    body()->addWidget(
        property_panel_style::make_section_title(QStringLiteral("Coverage Analysis"), content()));
    auto* coverage_form = new QFormLayout();
    radius_value_ = make_value("coverage_radius", QStringLiteral("0 ft"), content());
    area_value_ = make_value("coverage_area", QStringLiteral("0 ft\u00B2"), content());
    spl_value_ = make_value("estimated_spl", QStringLiteral("0 dB"), content());
    coverage_form->addRow(QStringLiteral("Coverage Radius:"), radius_value_);
    coverage_form->addRow(QStringLiteral("Coverage Area:"), area_value_);
    coverage_form->addRow(QStringLiteral("Estimated SPL:"), spl_value_);
    body()->addLayout(coverage_form);

    connect(power_, &QDoubleSpinBox::valueChanged, this,
            [this](double watts) { announce("power", watts); });
    // activated fires only on a choice by the user, so rebuilding the list announces nothing. The
    // index leads into taps_, which holds the number behind each entry, so the label never has to
    // be parsed.
    connect(tap_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && size_t(index) < taps_.size())
            announce("power", taps_[size_t(index)]);
    });
    connect(mounting_height_, &QDoubleSpinBox::valueChanged, this,
            [this](double feet) { announce("mounting_height", feet); });
}

// Stores the provider without refreshing the panel. It is called each time a speaker is shown, so
// a change of zone reaches the estimate at the next show.
void SpeakerPropertiesPanel::set_zone_provider(ZoneProvider provider) {
    zone_provider_ = std::move(provider);
}

void SpeakerPropertiesPanel::show_speaker_properties(const Json* speaker) {
    if (!show_record(speaker)) {
        return;
    }
    {
        // The base class already holds the new speaker's id, so unblocked setValue() calls would
        // be announced as edits of that speaker.
        const QSignalBlocker power_blocker(power_);
        const QSignalBlocker height_blocker(mounting_height_);
        // Out-of-range values show clamped by the spin boxes themselves.
        power_->setValue(json_fields::number_or(*speaker, "power", SHOWN_POWER_W));
        const bool tapped = show_taps(*speaker);
        // Hiding the row takes its label along with the field.
        form_->setRowVisible(power_, !tapped);
        form_->setRowVisible(tap_, tapped);
        // A record without a type counts as in-ceiling, so its mounting height row stays hidden.
        const bool pendant =
            json_fields::text_or(*speaker, "type", QStringLiteral("In-Ceiling")) == "Pendant";
        form_->setRowVisible(mounting_height_, pendant);
        if (pendant) {
            mounting_height_->setValue(
                json_fields::number_or(*speaker, "mounting_height", SHOWN_MOUNTING_HEIGHT_FT));
        }
    }
    const SpeakerCoverageEstimate estimate =
        SpeakerCoverageEstimate::of(*speaker, ceiling_height());
    radius_value_->setText(estimate.radius_text());
    area_value_->setText(estimate.area_text());
    spl_value_->setText(estimate.spl_text());
}

// Rebuilds the tap list and tells whether it should replace the power field. With taps 30, 15 and
// 0 and a power of 15, the 0 is skipped and the second entry selected; with a power of 20, a third
// entry marked "(not a tap)" is added and selected. Each item added to tap_ needs its number in
// taps_ at the same position, as the activated handler relies on it.
bool SpeakerPropertiesPanel::show_taps(const Json& speaker) {
    const QSignalBlocker blocker(tap_);
    tap_->clear();
    taps_ = Json::array();
    const auto list = speaker.find("power_taps");
    if (list == speaker.end() || !list->is_array())
        return false;
    // Stays empty when the record has no power; then no tap matches, no extra entry is added and
    // the list shows no selection.
    const std::optional<double> power = json_fields::number(speaker, "power");
    int current = -1;
    for (const Json& tap : *list) {
        // Negating the comparison also rejects NaN, which a plain <= 0.0 test would let through.
        if (!tap.is_number() || !(tap.get<double>() > 0.0))
            continue;
        taps_.push_back(tap);
        tap_->addItem(watts_text(tap.get<double>()));
        // The comparison is exact, and an empty power equals no tap. If a tap is listed twice, the
        // later entry is selected.
        if (power == tap.get<double>())
            current = tap_->count() - 1;
    }
    // Needed even for -1, because a combo box selects its first item by itself when filled from
    // empty.
    tap_->setCurrentIndex(current);
    // A power that is none of the taps (typed in before) shows as it is.
    if (tap_->count() > 0 && power && current < 0) {
        taps_.push_back(*power);
        tap_->addItem(watts_text(*power) + QStringLiteral(" (not a tap)"));
        tap_->setCurrentIndex(tap_->count() - 1);
    }
    // An array without a single positive number gives false, so the plain power field is shown.
    return tap_->count() > 0;
}

// Uses the default height both when no provider is set and when the provider returns no zone.
double SpeakerPropertiesPanel::ceiling_height() const {
    const std::optional<ZoneRecord> zone = zone_provider_ ? zone_provider_() : std::nullopt;
    return zone ? zone->ceiling_height() : ZoneRecord::DEFAULT_CEILING_HEIGHT_FT;
}

} // namespace divuzez
