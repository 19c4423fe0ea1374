#pragma once

#include "core/support/logger.h"

#include <QObject>
#include <QString>
#include <memory>

namespace divuzez {

class AmplifierLibrary;
struct CircuitPlan;
class CircuitsPanel;
class DesignDocument;
class SpeakerView;

// Joins the plotter's speaker-line strip, the speaker view and the design:
// the panel's commands become the design's speaker-line edits (each one
// undoable step), and whenever the design changes the panel's rows and the
// routes, labels and head end drawn over the current zone follow it.
class CircuitsController : public QObject {
    Q_OBJECT

public:
    // `amplifiers_dir`: the user's own amplifier files.
    CircuitsController(DesignDocument& design, SpeakerView& view, CircuitsPanel& panel,
                       const QString& amplifiers_dir, QObject* parent = nullptr);
    ~CircuitsController() override;

    const AmplifierLibrary& library() const { return *library_; }

    // Works the figures out again and shows them (the page calls it when
    // another zone is shown).
    void refresh();

private:
    void connect_components();
    void assign();
    void set_taps();
    void choose_amplifiers();
    void move_selection();
    void select_circuit(const QString& circuit);
    QWidget* dialog_parent() const;
    // Speakers of the design that are on no circuit.
    int unassigned_speakers(const CircuitPlan& plan) const;

    DesignDocument& design_;
    SpeakerView& view_;
    CircuitsPanel& panel_;
    std::unique_ptr<AmplifierLibrary> library_;
    Logger log_;
};

} // namespace divuzez
