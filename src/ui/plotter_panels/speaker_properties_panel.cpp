#include "ui/plotter_panels/speaker_properties_panel.h"

#include "core/circuits/circuit_figures.h"
#include "core/plotter/json_fields.h"
#include "core/zones/record_id.h"
#include "ui/plotter_panels/property_panel_style.h"
#include "ui/plotter_panels/speaker_coverage_estimate.h"
#include "ui/styles/spacing.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace divuzez {

namespace {

// Shown in the spin boxes for records without a value.
constexpr double SHOWN_POWER_W = 15.0;
constexpr double SHOWN_MOUNTING_HEIGHT_FT = 9.0;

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

SpeakerPropertiesPanel::SpeakerPropertiesPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("property_panel"));
    setStyleSheet(property_panel_style::style_sheet());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Spacing::BASE);

    content_ = new QWidget(this);
    auto* content_layout = new QVBoxLayout(content_);
    content_layout->setContentsMargins(0, 0, 0, 0);
    content_layout->setSpacing(Spacing::BASE);
    content_layout->addWidget(
        property_panel_style::make_title(QStringLiteral("Speaker Properties"), content_));

    form_ = new QFormLayout();
    power_ = make_spin_box("power", 1.0, 100.0, 5.0, SHOWN_POWER_W, QStringLiteral(" W"), content_);
    form_->addRow(QStringLiteral("Power:"), power_);
    tap_ = new QComboBox(content_);
    tap_->setObjectName(QStringLiteral("power_tap"));
    form_->addRow(QStringLiteral("Tap:"), tap_);
    mounting_height_ =
        make_spin_box("mounting_height", 4.0, 20.0, 0.5, 8.0, QStringLiteral(" ft"), content_);
    form_->addRow(QStringLiteral("Mounting Height:"), mounting_height_);
    content_layout->addLayout(form_);

    auto* separator = new QFrame(content_);
    separator->setFrameShape(QFrame::HLine);
    content_layout->addWidget(separator);
    content_layout->addWidget(
        property_panel_style::make_section_title(QStringLiteral("Coverage Analysis"), content_));
    auto* coverage_form = new QFormLayout();
    radius_value_ = make_value("coverage_radius", QStringLiteral("0 ft"), content_);
    area_value_ = make_value("coverage_area", QStringLiteral("0 ft\u00B2"), content_);
    spl_value_ = make_value("estimated_spl", QStringLiteral("0 dB"), content_);
    coverage_form->addRow(QStringLiteral("Coverage Radius:"), radius_value_);
    coverage_form->addRow(QStringLiteral("Coverage Area:"), area_value_);
    coverage_form->addRow(QStringLiteral("Estimated SPL:"), spl_value_);
    content_layout->addLayout(coverage_form);

    QPushButton* remove =
        property_panel_style::make_delete_button(QStringLiteral("Delete Speaker"), content_);
    content_layout->addWidget(remove);
    layout->addWidget(content_);

    placeholder_ = property_panel_style::make_placeholder(
        QStringLiteral("Select a speaker to edit properties"), this);
    layout->addWidget(placeholder_);
    layout->addStretch();

    connect(power_, &QDoubleSpinBox::valueChanged, this,
            [this](double watts) { announce("power", watts); });
    connect(tap_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && size_t(index) < taps_.size())
            announce("power", taps_[size_t(index)]);
    });
    connect(mounting_height_, &QDoubleSpinBox::valueChanged, this,
            [this](double feet) { announce("mounting_height", feet); });
    connect(remove, &QPushButton::clicked, this, &SpeakerPropertiesPanel::on_delete_clicked);
    clear();
}

void SpeakerPropertiesPanel::set_zone_provider(ZoneProvider provider) {
    zone_provider_ = std::move(provider);
}

void SpeakerPropertiesPanel::show_speaker_properties(const Json* speaker) {
    if (speaker == nullptr || !speaker->is_object()) {
        clear();
        return;
    }
    speaker_id_ = record_id_text(speaker->value("id", Json()));
    {
        const QSignalBlocker power_blocker(power_);
        const QSignalBlocker height_blocker(mounting_height_);
        // Out-of-range values show clamped by the spin boxes themselves.
        power_->setValue(json_fields::number_or(*speaker, "power", SHOWN_POWER_W));
        const bool tapped = show_taps(*speaker);
        form_->setRowVisible(power_, !tapped);
        form_->setRowVisible(tap_, tapped);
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
    content_->show();
    placeholder_->hide();
}

bool SpeakerPropertiesPanel::show_taps(const Json& speaker) {
    const QSignalBlocker blocker(tap_);
    tap_->clear();
    taps_ = Json::array();
    const auto list = speaker.find("power_taps");
    if (list == speaker.end() || !list->is_array())
        return false;
    const std::optional<double> power = json_fields::number(speaker, "power");
    int current = -1;
    for (const Json& tap : *list) {
        if (!tap.is_number() || !(tap.get<double>() > 0.0))
            continue;
        taps_.push_back(tap);
        tap_->addItem(watts_text(tap.get<double>()));
        if (power == tap.get<double>())
            current = tap_->count() - 1;
    }
    tap_->setCurrentIndex(current);
    // A power that is none of the taps (typed in before) shows as it is.
    if (tap_->count() > 0 && power && current < 0) {
        taps_.push_back(*power);
        tap_->addItem(watts_text(*power) + QStringLiteral(" (not a tap)"));
        tap_->setCurrentIndex(tap_->count() - 1);
    }
    return tap_->count() > 0;
}

void SpeakerPropertiesPanel::clear() {
    speaker_id_.clear();
    content_->hide();
    placeholder_->show();
}

void SpeakerPropertiesPanel::announce(const char* property_name, const Json& value) {
    if (speaker_id_.isEmpty()) {
        return;
    }
    emit property_changed(speaker_id_, QString::fromLatin1(property_name), value);
}

void SpeakerPropertiesPanel::on_delete_clicked() {
    announce("delete", true);
    clear();
}

double SpeakerPropertiesPanel::ceiling_height() const {
    const std::optional<ZoneRecord> zone = zone_provider_ ? zone_provider_() : std::nullopt;
    return zone ? zone->ceiling_height() : ZoneRecord::DEFAULT_CEILING_HEIGHT_FT;
}

} // namespace divuzez
