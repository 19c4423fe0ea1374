/*
 * Passes commands from the speaker-line panel to the design and brings the design's state back to
 * the panel and the speaker view. Panel signals lead to circuit_edits functions that work on the
 * design; its change signals then run refresh, which works out the plan and figures again and
 * hands them to both displays. The edit handlers therefore do not redraw the lines themselves. No
 * plan is kept between calls: whoever needs one asks plan_of again. The design, view and panel are
 * held by reference and must outlive the controller, and construction does not call refresh.
 */
#include "ui/plotter/circuits_controller.h"

#include "core/circuits/amplifier_library.h"
#include "core/circuits/circuit_edits.h"
#include "core/circuits/circuit_renderer.h"
#include "core/document/design_document.h"
#include "core/geometry/scale_manager.h"
#include "core/plotter/speaker_data_manager.h"
#include "ui/dialogs/alert_dialog.h"
#include "ui/dialogs/input_prompt.h"
#include "ui/plotter/speaker_view.h"
#include "ui/plotter_panels/circuits_panel.h"

#include <cmath>
#include <map>

namespace divuzez {

namespace {

// Serves both as the last entry of the move prompt and as the value move_selection compares the
// answer with.
const QString NEW_CIRCUIT = QStringLiteral("New Circuit");

// "2 circuits · 1 amplifier (2 x 250 W) · 16 AWG 452 ft · 3 speakers on no circuit".
QString summary_of(const CircuitPlan& plan, const std::vector<CircuitFigures>& figures,
                   int unassigned) {
    // Without circuits the summary is a hint at the next step, and the count of unassigned
    // speakers is left out.
    if (plan.circuits.empty())
        return plan.head_end ? QStringLiteral("No circuits yet")
                             : QStringLiteral("Place the head end, then assign circuits");
    QStringList parts;
    parts << (plan.circuits.size() == 1 ? QStringLiteral("1 circuit")
                                        : QString("%1 circuits").arg(plan.circuits.size()));
    if (!plan.amplifiers.empty()) {
        // Units are counted by model name, so the list comes out sorted by name: two units of A
        // and one of B read "3 amplifiers (2 × A, B)".
        std::map<QString, int> units;
        for (const Amplifier& amplifier : plan.amplifiers)
            ++units[amplifier.name];
        QStringList models;
        for (const auto& [name, count] : units)
            models << (count == 1 ? name : QString("%1 \u00d7 %2").arg(count).arg(name));
        parts << QString("%1 amplifier%2 (%3)")
                     .arg(plan.amplifiers.size())
                     .arg(plan.amplifiers.size() == 1 ? "" : "s")
                     .arg(models.join(", "));
    }
    // Lengths are added up per gauge and rounded only at the end: 150.4 ft and 301.3 ft show as
    // 452 ft, where rounding each first would give 451.
    std::map<QString, double> cable;
    for (const CircuitFigures& f : figures)
        cable[f.gauge_label] += f.length_ft;
    for (const auto& [gauge, feet] : cable)
        parts << QString("%1 %2 ft").arg(gauge).arg(std::round(feet));
    if (unassigned > 0)
        parts << (unassigned == 1 ? QStringLiteral("1 speaker on no circuit")
                                  : QString("%1 speakers on no circuit").arg(unassigned));
    return parts.join(QStringLiteral(" \u00b7 "));
}

} // namespace

CircuitsController::CircuitsController(DesignDocument& design, SpeakerView& view,
                                       CircuitsPanel& panel, const QString& amplifiers_dir,
                                       QObject* parent)
    : QObject(parent), design_(design), view_(view), panel_(panel),
      library_(std::make_unique<AmplifierLibrary>(amplifiers_dir)),
      log_(get_logger("circuits_controller")) {
    // A problem with an amplifier file is only logged; construction goes on with whatever the
    // library holds.
    for (const QString& problem : library_->problems())
        LOG_WARNING(log_, "Amplifier file skipped: {}", problem);
    connect_components();
}

// Defined here because the header only declares AmplifierLibrary, and the unique_ptr needs the
// full type to delete it.
CircuitsController::~CircuitsController() = default;

void CircuitsController::connect_components() {
    // Head-end placement is wired both ways: the panel switches the mode in the view, and the
    // view's own mode changes set the panel's check state.
    connect(&panel_, &CircuitsPanel::head_end_toggled, &view_,
            &SpeakerView::set_head_end_placement);
    connect(&view_, &SpeakerView::head_end_placement_changed, &panel_,
            &CircuitsPanel::set_head_end_checked);
    connect(&view_, &SpeakerView::head_end_placed, this,
            [this](const QPointF& world) { circuit_edits::place_head_end(design_, world); });
    connect(&view_, &SpeakerView::speakers_selection_changed, this,
            [this](const QStringList& ids) { panel_.set_move_enabled(!ids.isEmpty()); });
    connect(&panel_, &CircuitsPanel::assign_requested, this, &CircuitsController::assign);
    connect(&panel_, &CircuitsPanel::taps_requested, this, &CircuitsController::set_taps);
    connect(&panel_, &CircuitsPanel::amplifiers_requested, this,
            &CircuitsController::choose_amplifiers);
    connect(&panel_, &CircuitsPanel::move_requested, this, &CircuitsController::move_selection);
    connect(&panel_, &CircuitsPanel::line_voltage_chosen, this,
            [this](LineVoltage line) { circuit_edits::set_line_voltage(design_, line); });
    connect(&panel_, &CircuitsPanel::drop_length_chosen, this,
            [this](double feet) { circuit_edits::set_drop_length(design_, feet); });
    connect(&panel_, &CircuitsPanel::gauge_chosen, this,
            [this](const QString& circuit, const QString& gauge) {
                circuit_edits::set_circuit_gauge(design_, circuit, gauge);
            });
    connect(&panel_, &CircuitsPanel::circuit_selected, this, &CircuitsController::select_circuit);

    // Any change of the lines, the speakers or the scale changes the figures.
    connect(&design_, &DesignDocument::project_keys_changed, this, &CircuitsController::refresh);
    // An edit that raises several of these signals runs refresh several times. The result is the
    // same, since refresh rebuilds everything from the design.
    connect(&design_, &DesignDocument::zone_speakers_changed, this, &CircuitsController::refresh);
    connect(&design_, &DesignDocument::zones_changed, this, &CircuitsController::refresh);
    connect(&design_, &DesignDocument::scale_changed, this, &CircuitsController::refresh);
}

QWidget* CircuitsController::dialog_parent() const {
    return panel_.window();
}

int CircuitsController::unassigned_speakers(const CircuitPlan& plan) const {
    int count = 0;
    // The layout maps zone ids to objects that map speaker ids to records. A zone entry of another
    // kind is skipped, and each speaker is looked up by zone and id together.
    for (const auto& [zone_id, speakers] : design_.speakers().layout().items()) {
        if (!speakers.is_object())
            continue;
        const QString zone = QString::fromStdString(zone_id);
        for (const auto& [id, record] : speakers.items()) {
            if (plan.circuit_of(zone, QString::fromStdString(id)) == nullptr)
                ++count;
        }
    }
    return count;
}

void CircuitsController::refresh() {
    const CircuitPlan plan = circuit_edits::plan_of(design_);
    const std::vector<CircuitFigures> figures =
        plan_figures(plan, design_.speakers().layout(), design_.scale().get_scale_factor());
    std::vector<CircuitRenderer::Line> lines;
    std::vector<CircuitRenderer::Line> shown;
    const QString zone_id = view_.current_zone() ? view_.current_zone()->id_text() : QString();
    for (size_t i = 0; i < figures.size(); ++i) {
        // The colour follows the circuit's position in the whole plan, not within its zone, so a
        // circuit looks the same in the panel and in the view. A zone holding only the third and
        // fourth circuits draws them with colours 2 and 3, not 0 and 1.
        lines.push_back({figures[i], CircuitRenderer::circuit_color(int(i))});
        if (figures[i].circuit.zone_id == zone_id)
            shown.push_back(lines.back());
    }
    panel_.show_lines(lines, plan.line, plan.drop_ft,
                      summary_of(plan, figures, unassigned_speakers(plan)));
    view_.circuit_renderer().set_lines(std::move(shown), plan.head_end);
    // Read after show_lines, so the highlight follows the selection the panel has once its rows
    // are updated.
    view_.circuit_renderer().set_highlighted(panel_.selected_circuit());
    view_.request_repaint();
}

// Selecting a row changes only the highlight; the design is not touched, so there is no undo step
// and no need to work out the figures again.
void CircuitsController::select_circuit(const QString& circuit) {
    view_.circuit_renderer().set_highlighted(circuit);
    view_.request_repaint();
}

void CircuitsController::assign() {
    // Only a false result needs a message here; new circuits reach the screen through the design's
    // signals.
    if (!circuit_edits::assign_circuits(design_, *library_))
        AlertDialog::show_info(dialog_parent(), QStringLiteral("Assign Circuits"),
                               QStringLiteral("No zone has speakers to put on a circuit yet."));
}

void CircuitsController::set_taps() {
    const circuit_edits::TapsResult result = circuit_edits::set_taps_for_target(design_);
    // The count is shown even when some zones fall short; those are listed in a separate warning
    // afterwards. The ending depends on the number: "1 zone", but "0 zones" and "2 zones".
    view_.show_status(QString("Taps set for the target level in %1 zone%2")
                          .arg(result.zones_set)
                          .arg(result.zones_set == 1 ? "" : "s"));
    if (!result.problems.isEmpty())
        AlertDialog::show_warning(dialog_parent(), QStringLiteral("Set Taps for Target"),
                                  QStringLiteral("Some zones do not reach their target:\n\n") +
                                      result.problems.join('\n'));
}

void CircuitsController::choose_amplifiers() {
    // Checked before the library, because amplifiers are chosen for the circuits' tap totals and
    // there is nothing to cover without circuits.
    if (circuit_edits::plan_of(design_).circuits.empty()) {
        AlertDialog::show_info(dialog_parent(), QStringLiteral("Choose Amplifiers"),
                               QStringLiteral("Assign circuits first: amplifiers are chosen for "
                                              "the circuits' tap totals."));
        return;
    }
    if (library_->amplifiers().empty()) {
        AlertDialog::show_warning(dialog_parent(), QStringLiteral("Choose Amplifiers"),
                                  QStringLiteral("The amplifier library is empty."));
        return;
    }
    const AmplifierChoice choice = circuit_edits::choose_amplifiers(design_, *library_);
    // The edit has already been made at this point, and the warning does not undo it. By the 80 %
    // rule in the message, a 250 W channel carries up to 200 W of taps, so a 210 W circuit needs a
    // larger one.
    if (!choice.covers_all)
        AlertDialog::show_warning(
            dialog_parent(), QStringLiteral("Choose Amplifiers"),
            QStringLiteral("Some circuits draw more than any amplifier channel of the library "
                           "carries at 80 % load; they have no channel. Split them with "
                           "\"Move to Circuit\u2026\" or lower their taps."));
}

void CircuitsController::move_selection() {
    // The ids and the zone are taken before the prompt opens, so the move applies to the speakers
    // selected when the command was given.
    const QStringList ids = view_.selected_speaker_ids();
    if (ids.isEmpty() || !view_.current_zone())
        return;
    const QString zone_id = view_.current_zone()->id_text();
    QStringList choices;
    for (const Circuit& circuit : circuit_edits::plan_of(design_).circuits) {
        // Only circuits of the current zone are offered, because the move is made within that
        // zone.
        if (circuit.zone_id == zone_id)
            choices << circuit.name;
    }
    choices << NEW_CIRCUIT;
    const std::optional<QString> target = InputPrompt::get_item(
        dialog_parent(), QStringLiteral("Move to Circuit"),
        QString("Move %1 speaker%2 to:").arg(ids.size()).arg(ids.size() == 1 ? "" : "s"), choices);
    // No value means the prompt was cancelled, and the design stays as it is.
    if (!target)
        return;
    // An empty name asks for a new circuit. The name that comes back is the one to report, as the
    // user has not typed one; when it is empty, no status is shown.
    const QString moved = circuit_edits::move_to_circuit(
        design_, zone_id, ids, *target == NEW_CIRCUIT ? QString() : *target);
    if (!moved.isEmpty())
        view_.show_status(QString("Moved to circuit %1").arg(moved));
}

} // namespace divuzez
