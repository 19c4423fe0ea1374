#pragma once

#include "core/reports/report_type.h"

#include <QDialog>
#include <QList>

class QCheckBox;

namespace divuzez {

// "Select Reports to Generate": which of the project report, the speaker
// report and the material list a custom package holds. A report whose data
// is missing is offered greyed out with the reason.
class ReportSelectionDialog : public QDialog {
    Q_OBJECT

public:
    ReportSelectionDialog(bool has_speakers, bool has_materials, QWidget* parent = nullptr);

    // The checked report types in the order project, speaker, material.
    QList<ReportType> selected_types() const;

private:
    QCheckBox* project_ = nullptr;
    QCheckBox* speaker_ = nullptr;
    QCheckBox* material_ = nullptr;
};

} // namespace divuzez
