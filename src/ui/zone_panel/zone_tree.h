#pragma once

#include "core/zones/zone_record.h"

#include <QColor>
#include <QTreeWidget>
#include <optional>

namespace divuzez {

// The zone list of the properties panel: one row per zone in list order with
// its name and area, each row tinted with the zone's pastel colour.
class ZoneTree : public QTreeWidget {
    Q_OBJECT

public:
    explicit ZoneTree(QWidget* parent = nullptr);

    // Refills the rows. Areas are shown only at a calibrated scale (pixels
    // per foot), computed from the outline for a zone that stores none; the
    // row of `selected_index` becomes selected and current.
    void rebuild(const QList<ZoneRecord>& zones, std::optional<double> calibrated_scale,
                 std::optional<int> selected_index);
    QSize sizeHint() const override;

    // Index of the selected row, nullopt when none is selected.
    std::optional<int> selected_row() const;

    // Background of the selected row.
    static QColor selected_row_color();
};

} // namespace divuzez
