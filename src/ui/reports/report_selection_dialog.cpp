/*
 * Builds a modal dialog of checkboxes and turns their state into a list of report types. The two
 * constructor flags fix once which boxes can be ticked; selected_types() reads the boxes later and
 * takes no notice of how the dialog was closed. The caller therefore has to look at the dialog
 * result first, since a cancelled dialog still yields whatever is ticked.
 */
#include "ui/reports/report_selection_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace divuzez {

ReportSelectionDialog::ReportSelectionDialog(bool has_speakers, bool has_materials, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Select Reports to Generate"));
    setModal(true);
    resize(450, 350);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("Select which reports you would like to generate:"), this));
    auto* group = new QGroupBox(QStringLiteral("Available Reports"), this);
    auto* group_layout = new QVBoxLayout(group);
    // An available report starts ticked; an unavailable one starts unticked and disabled, with
    // `missing` added to its label. With has_speakers false and has_materials true, the preset
    // choice is project and material.
    const auto offer = [group, group_layout](const QString& text, bool available,
                                             const QString& missing) {
        auto* box = new QCheckBox(available ? text : text + missing, group);
        box->setEnabled(available);
        box->setChecked(available);
        group_layout->addWidget(box);
        return box;
    };
    project_ = offer(QStringLiteral("Project Report - Comprehensive project overview"), true, {});
    speaker_ = offer(QStringLiteral("Speaker Report - Detailed speaker placement analysis"),
                     has_speakers, QStringLiteral(" (No speaker data)"));
    material_ = offer(QStringLiteral("Material List - CSV list for ordering/inventory"),
                      has_materials, QStringLiteral(" (No materials)"));
    layout->addWidget(group);
    layout->addStretch(1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// The list is empty when the user has unticked everything; OK can still be pressed then.
QList<ReportType> ReportSelectionDialog::selected_types() const {
    QList<ReportType> types;
    const auto take = [&types](const QCheckBox* box, ReportType type) {
        if (box->isEnabled() && box->isChecked())
            types << type;
    };
    take(project_, ReportType::Project);
    take(speaker_, ReportType::Speaker);
    take(material_, ReportType::Material);
    return types;
}

} // namespace divuzez
