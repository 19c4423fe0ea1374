/*
 * Builds a card of input fields for one zone and turns each change into a field_changed signal
 * carrying a record key and a JSON value. fill() goes the other way and pushes a record's values
 * into the same widgets, so it sets off the same signals wherever a shown value changes. The
 * constructor creates the widgets that fill() and show_area() rely on. The advice label follows
 * the ambient noise field, not the target beside it.
 */
#include "ui/zone_panel/zone_properties_form.h"

#include "core/support/formatting.h"
#include "ui/styles/colors.h"
#include "ui/styles/spacing.h"
#include "ui/styles/typography.h"
#include "ui/zone_panel/panel_style.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace divuzez {

namespace {

// Values shown when the record has none.
constexpr double DEFAULT_LISTENER_HEIGHT = 5.5;
constexpr double DEFAULT_TARGET_SPL = 75.0;
constexpr double DEFAULT_AMBIENT_NOISE = 45.0;
// Added to the ambient noise to get the suggested level: the default noise of 45 dB gives 60 dB.
constexpr double SUGGESTION_HEADROOM_DB = 15.0;

// The rule is bound to the object name area_badge, so it has no effect on a label without that
// name. It is built again for each colour because a style sheet is replaced as a whole.
QString badge_style(const char* color) {
    return QStringLiteral("QLabel#area_badge { color: %1; font-size: %2px; font-weight: %3; }")
        .arg(color)
        .arg(Typography::FONT_SIZE_MD)
        .arg(Typography::FONT_WEIGHT_SEMIBOLD);
}

} // namespace

ZonePropertiesForm::ZonePropertiesForm(QWidget* parent) : QFrame(parent) {
    QVBoxLayout* layout = panel_style::setup_card(this, tr("Zone Properties"));

    layout->addWidget(panel_style::make_caption(tr("Zone Name"), this));
    name_edit_ = new QLineEdit(this);
    name_edit_->setObjectName(QStringLiteral("zone_name"));
    name_edit_->setPlaceholderText(tr("Enter zone name..."));
    // textChanged also fires for setText(), so a name set by fill() is announced just like a typed
    // one.
    connect(name_edit_, &QLineEdit::textChanged, this, [this](const QString& text) {
        emit field_changed(QStringLiteral("name"), Json(text.toStdString()));
    });
    layout->addWidget(name_edit_);

    auto* area_row = new QHBoxLayout();
    area_row->setSpacing(Spacing::BASE);
    area_row->addWidget(panel_style::make_caption(tr("Area"), this));
    area_badge_ = new QLabel(tr("Not calculated"), this);
    area_badge_->setObjectName(QStringLiteral("area_badge"));
    area_badge_->setStyleSheet(badge_style(Colors::TEXT_SECONDARY));
    area_row->addWidget(area_badge_);
    area_row->addStretch();
    layout->addLayout(area_row);

    // Two equal columns; each field is a caption over its input.
    ceiling_height_ =
        add_spin_box("ceiling_height", 6.0, 30.0, 0.5, QStringLiteral(" ft"), "ceiling_height");
    ceiling_type_ = new QComboBox(this);
    ceiling_type_->setObjectName(QStringLiteral("ceiling_type"));
    ceiling_type_->addItems(CEILING_TYPES);
    // Connected after addItems(), because filling an empty combo box selects its first entry and
    // would already emit the signal.
    connect(ceiling_type_, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        emit field_changed(QStringLiteral("ceiling_type"), Json(text.toStdString()));
    });
    add_field_row(layout,
                  {{tr("Ceiling Height"), ceiling_height_}, {tr("Ceiling Type"), ceiling_type_}});

    listener_height_ =
        add_spin_box("listener_height", 3.0, 8.0, 0.5, QStringLiteral(" ft"), "listener_height");
    listener_height_->setToolTip(tr("Ear level height used for speaker coverage calculations "
                                    "(seated: ~4 ft, standing: ~5.5 ft)"));
    add_field_row(layout, {{tr("Listener Height"), listener_height_}});

    target_spl_ = add_spin_box("target_spl", 65.0, 95.0, 1.0, QStringLiteral(" dB"), "target_spl");
    target_spl_->setFixedWidth(panel_style::TARGET_SPL_WIDTH);
    // Taking the headroom off first makes suggestion_text() add it back: 75 - 15 = 60, then 60 +
    // 15 = 75. The label therefore starts out at the default target until the noise changes or
    // fill() runs.
    suggestion_ = new QLabel(suggestion_text(DEFAULT_TARGET_SPL - SUGGESTION_HEADROOM_DB), this);
    suggestion_->setObjectName(QStringLiteral("spl_suggestion"));
    suggestion_->setStyleSheet(QStringLiteral("QLabel#spl_suggestion { color: %1; font-size: %2px;"
                                              " font-style: italic; }")
                                   .arg(Colors::TEXT_SECONDARY)
                                   .arg(Typography::FONT_SIZE_XS));
    // add_field_row() takes one widget per caption, so the spin box and its advice share a holder.
    // Its margins are zero to keep the spin box in line with the other inputs.
    auto* spl_with_advice = new QWidget(this);
    auto* spl_row = new QHBoxLayout(spl_with_advice);
    spl_row->setContentsMargins(0, 0, 0, 0);
    spl_row->setSpacing(Spacing::SM);
    spl_row->addWidget(target_spl_);
    spl_row->addWidget(suggestion_, 1);
    ambient_noise_ =
        add_spin_box("ambient_noise", 30.0, 65.0, 1.0, QStringLiteral(" dB"), "ambient_noise");
    // Second connection on this box: add_spin_box() already announces the value, this one only
    // refreshes the advice. Setting 50 dB shows 65 dB.
    connect(ambient_noise_, &QDoubleSpinBox::valueChanged, this,
            [this](double value) { suggestion_->setText(suggestion_text(value)); });
    add_field_row(layout,
                  {{tr("Target SPL"), spl_with_advice}, {tr("Ambient Noise"), ambient_noise_}});
}

// Lays out one row of captioned inputs below the rows added so far. The blocks share the width
// through equal stretch factors, so two fields get half each. A single field gets a stretch of the
// same weight beside it and lines up with the left column above.
void ZonePropertiesForm::add_field_row(QVBoxLayout* layout,
                                       const QList<std::pair<QString, QWidget*>>& fields) {
    auto* row = new QHBoxLayout();
    row->setSpacing(Spacing::MD);
    for (const auto& [caption, input] : fields) {
        auto* block = new QVBoxLayout();
        block->setSpacing(Spacing::XS);
        block->addWidget(panel_style::make_caption(caption, this));
        block->addWidget(input);
        row->addLayout(block, 1);
    }
    // A lone field keeps the width of a column.
    if (fields.size() == 1) {
        row->addStretch(1);
    }
    layout->addSpacing(Spacing::SM);
    layout->addLayout(row);
}

// Creates a spin box that reports its value under `key`. The caller still has to place it in a
// layout. The range is set before the signal is connected: a new box holds 0, so a range of 6 to
// 30 moves it to 6 at once, and that must not count as a change.
QDoubleSpinBox* ZonePropertiesForm::add_spin_box(const char* object_name, double minimum,
                                                 double maximum, double step, const QString& suffix,
                                                 const char* key) {
    auto* spin = new QDoubleSpinBox(this);
    spin->setObjectName(QLatin1String(object_name));
    spin->setDecimals(2);
    spin->setRange(minimum, maximum);
    spin->setSingleStep(step);
    spin->setSuffix(suffix);
    // The lambda keeps its own QString, so it does not depend on how long the caller's character
    // array lives.
    const QString record_key = QLatin1String(key);
    connect(spin, &QDoubleSpinBox::valueChanged, this,
            [this, record_key](double value) { emit field_changed(record_key, Json(value)); });
    return spin;
}

// Each setValue() emits only if the shown value really changes, and it emits the clamped,
// two-decimal value. A stored target of 100 dB appears as 95 and is announced as 95, so a receiver
// that wrote it back during a fill would alter the record.
void ZonePropertiesForm::fill(const ZoneRecord& zone, std::optional<double> calibrated_scale) {
    const QString name = zone.name_or(QString());
    // Rewriting the field being typed in would move the user's cursor.
    if (!name_edit_->hasFocus() && name_edit_->text() != name) {
        name_edit_->setText(name);
    }
    show_area(zone, calibrated_scale);
    ceiling_height_->setValue(zone.ceiling_height());
    // A stored type outside the list shows as the default type.
    const int type_index = ceiling_type_->findText(zone.ceiling_type_or(CEILING_TYPES.first()));
    // findText() gives -1 for a type that is not listed, and index -1 would leave the box blank.
    // Raising it to 0 selects the first entry instead.
    ceiling_type_->setCurrentIndex(std::max(type_index, 0));
    listener_height_->setValue(zone.listener_height_or(DEFAULT_LISTENER_HEIGHT));
    target_spl_->setValue(zone.target_spl_or(DEFAULT_TARGET_SPL));
    ambient_noise_->setValue(zone.ambient_noise_or(DEFAULT_AMBIENT_NOISE));
    // Also when the shown noise did not change: the advice matches the field.
    suggestion_->setText(suggestion_text(ambient_noise_->value()));
}

// Both branches set text and colour, since the badge still carries those of the zone shown before.
// Unlike the zone list, the badge shows an area whenever the record yields one, even without a
// calibrated scale.
void ZonePropertiesForm::show_area(const ZoneRecord& zone, std::optional<double> calibrated_scale) {
    if (const std::optional<double> area = zone.area_or_computed(calibrated_scale)) {
        area_badge_->setText(format::fixed(*area, 1) + QStringLiteral(" ft²"));
        area_badge_->setStyleSheet(badge_style(Colors::SUCCESS));
    } else {
        area_badge_->setText(tr("Not scaled"));
        area_badge_->setStyleSheet(badge_style(Colors::TEXT_SECONDARY));
    }
}

// Static and free of widget state, so the constructor can call it before the noise field exists.
QString ZonePropertiesForm::suggestion_text(double ambient_noise) {
    return tr("Suggested: %1 dB").arg(format::fixed(ambient_noise + SUGGESTION_HEADROOM_DB, 0));
}

} // namespace divuzez
