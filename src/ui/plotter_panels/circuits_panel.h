#pragma once

#include "core/circuits/circuit_renderer.h"

#include <QWidget>
#include <vector>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace divuzez {

// The plotter page's speaker-line strip: the commands (head end, "Assign
// Circuits", "Set Taps for Target", "Choose Amplifiers", "Move to
// Circuit…", the line voltage) and one row per circuit with its channel,
// speakers, tap total, load, gauge, cable length, loss and flags.
//
// It changes no data itself: every command is announced and the page
// applies it to the design; show_lines() puts the design's state back.
class CircuitsPanel : public QWidget {
    Q_OBJECT

public:
    static const QStringList& column_titles();

    explicit CircuitsPanel(QWidget* parent = nullptr);

    // Shows every circuit of the design (in order, with its colour), the
    // line voltage, the drop per speaker and a one-line summary, keeping the
    // selected circuit when it is still there. Emits nothing.
    void show_lines(const std::vector<CircuitRenderer::Line>& lines, LineVoltage line,
                    double drop_ft, const QString& summary);
    // The selected circuit's name; empty for none.
    QString selected_circuit() const;
    void set_head_end_checked(bool on);
    // Whether "Move to Circuit…" can act (speakers are selected).
    void set_move_enabled(bool enabled);

    QTableWidget* table() const { return table_; }
    QPushButton* head_end_button() const { return head_end_; }
    QPushButton* assign_button() const { return assign_; }
    QPushButton* taps_button() const { return taps_; }
    QPushButton* amplifiers_button() const { return amplifiers_; }
    QPushButton* move_button() const { return move_; }
    QComboBox* line_voltage_choice() const { return line_voltage_; }
    QDoubleSpinBox* drop_field() const { return drop_; }

signals:
    void head_end_toggled(bool on);
    void assign_requested();
    void taps_requested();
    void amplifiers_requested();
    void move_requested();
    void line_voltage_chosen(divuzez::LineVoltage line);
    // The cable down to each speaker, in feet, once an edit is finished.
    void drop_length_chosen(double drop_ft);
    void gauge_chosen(const QString& circuit, const QString& gauge);
    // Empty when the selection was cleared.
    void circuit_selected(const QString& circuit);

private:
    QPushButton* add_button(const QString& text, const QString& tooltip);
    void fill_row(int row, const CircuitRenderer::Line& line);

    QPushButton* head_end_ = nullptr;
    QPushButton* assign_ = nullptr;
    QPushButton* taps_ = nullptr;
    QPushButton* amplifiers_ = nullptr;
    QPushButton* move_ = nullptr;
    QComboBox* line_voltage_ = nullptr;
    QDoubleSpinBox* drop_ = nullptr;
    QLabel* summary_ = nullptr;
    QTableWidget* table_ = nullptr;
    bool filling_ = false;
};

} // namespace divuzez
