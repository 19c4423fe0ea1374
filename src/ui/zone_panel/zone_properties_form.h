#pragma once

#include "core/support/json_io.h"
#include "core/zones/zone_record.h"

#include <QFrame>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace divuzez {

// The "Zone Properties" card: the selected zone's name, area badge and
// acoustic properties. It only shows values and announces what the user
// changed; the record itself is never written here.
class ZonePropertiesForm : public QFrame {
    Q_OBJECT

public:
    explicit ZonePropertiesForm(QWidget* parent = nullptr);

    // Shows `zone`, with the panel's defaults for missing keys. A value
    // outside a field's range is shown clamped; the record is not touched.
    // The name field keeps what the user is typing while it has the focus.
    // Its area is the stored one, or at a calibrated scale (pixels per foot)
    // the outline's.
    void fill(const ZoneRecord& zone, std::optional<double> calibrated_scale);

    // Advice beside the target SPL: ambient noise plus 15 dB, whole decibels.
    static QString suggestion_text(double ambient_noise);

    static inline const QStringList CEILING_TYPES = {
        QStringLiteral("Open Ceiling"), QStringLiteral("Drop Ceiling"), QStringLiteral("Drywall"),
        QStringLiteral("Concrete"), QStringLiteral("Other")};

signals:
    // A field changed: `key` is the record key, `value` the field's new value.
    // Emitted for programmatic changes too; the panel decides what to report.
    void field_changed(const QString& key, const divuzez::Json& value);

private:
    QDoubleSpinBox* add_spin_box(const char* object_name, double minimum, double maximum,
                                 double step, const QString& suffix, const char* key);
    void add_field_row(QVBoxLayout* layout, const QList<std::pair<QString, QWidget*>>& fields);
    void show_area(const ZoneRecord& zone, std::optional<double> calibrated_scale);

    QLineEdit* name_edit_ = nullptr;
    QLabel* area_badge_ = nullptr;
    QDoubleSpinBox* ceiling_height_ = nullptr;
    QComboBox* ceiling_type_ = nullptr;
    QDoubleSpinBox* listener_height_ = nullptr;
    QDoubleSpinBox* target_spl_ = nullptr;
    QLabel* suggestion_ = nullptr;
    QDoubleSpinBox* ambient_noise_ = nullptr;
};

} // namespace divuzez
