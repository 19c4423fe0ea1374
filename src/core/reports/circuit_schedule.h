#pragma once

#include "core/reports/report_data.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace divuzez {

// The speaker lines of a report's project as table cells, the same in every
// format: one row per circuit (the plotter's circuits panel with the zone
// added), one per amplifier unit, and the cable to buy per gauge. Empty
// when the project has no circuits or the report has no speaker layout
// (the circuits' figures come from their speakers).
struct CircuitSchedule {
    struct Cable {
        QString gauge; // its label, "16 AWG"
        double feet = 0.0;
        double metres() const { return feet * 0.3048; }
    };

    static const QStringList& circuit_columns();
    static const QStringList& amplifier_columns();

    QString line_voltage; // "70 V"
    std::vector<QStringList> circuits;
    std::vector<QStringList> amplifiers;
    std::vector<Cable> cable; // in the order of the gauge table
    // Amplifier models with how many units of each, in the order first used.
    std::vector<std::pair<QString, int>> amplifier_models;

    bool empty() const { return circuits.empty(); }
    static CircuitSchedule of(const ReportData& data);
};

} // namespace divuzez
