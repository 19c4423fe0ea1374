/*
 * Shows speaker circuits in a table under two rows of commands and turns the user's actions into
 * signals; it computes no electrical figures and changes no design data itself. The constructor
 * builds the widgets and their connections once, and show_lines then refills the lot from figures
 * handed in by the caller. Widgets that also signal on changes made by code are kept quiet during
 * a refill by the shared filling_ flag, so only the user's own edits go out. Circuits are
 * identified by name throughout: in the kept selection and in the selection and gauge signals.
 */
#include "ui/plotter_panels/circuits_panel.h"

#include "core/circuits/wire_gauge.h"
#include "ui/styles/button_styles.h"
#include "ui/styles/colors.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace divuzez {

namespace {

// The order must match column_titles(), since the header labels are assigned by position. The enum
// is unscoped so that its values pass directly as the table's int column numbers.
enum Column { NAME, CHANNEL, SPEAKERS, TAPS, LOAD, GAUGE, LENGTH, LOSS, FLAGS };

// Leaving out Qt::ItemIsEditable keeps a double click from opening a text editor in the cell. The
// item has no owner until the caller passes it to setItem.
QTableWidgetItem* cell(const QString& text, Qt::Alignment alignment = Qt::AlignRight) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

} // namespace

// The table takes its column count from this list, so a new column needs an entry both here and in
// Column, at the same position.
const QStringList& CircuitsPanel::column_titles() {
    static const QStringList TITLES{"Circuit", "Channel", "Speakers", "Tap Total", "Load",
                                    "Gauge",   "Length",  "Loss",     "Flags"};
    return TITLES;
}

CircuitsPanel::CircuitsPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("circuits_panel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(4);
    auto* commands = new QHBoxLayout;
    commands->setSpacing(6);
    auto* title = new QLabel(QStringLiteral("Speaker Lines"), this);
    title->setStyleSheet(QStringLiteral("font-weight: 600;"));
    commands->addWidget(title);
    line_voltage_ = new QComboBox(this);
    line_voltage_->setObjectName(QStringLiteral("line_voltage"));
    // Each entry carries its enum value as item data: show_lines finds the entry by it and the
    // activated handler casts it back, so neither depends on the order or the wording of the
    // entries.
    line_voltage_->addItem(line_voltage_label(LineVoltage::V70), int(LineVoltage::V70));
    line_voltage_->addItem(line_voltage_label(LineVoltage::V100), int(LineVoltage::V100));
    line_voltage_->setToolTip(QStringLiteral("The constant-voltage line of the whole project"));
    commands->addWidget(line_voltage_);
    drop_ = new QDoubleSpinBox(this);
    drop_->setObjectName(QStringLiteral("drop_length"));
    drop_->setRange(0.0, 50.0);
    drop_->setDecimals(1);
    drop_->setSingleStep(0.5);
    drop_->setPrefix(QStringLiteral("Drop "));
    drop_->setSuffix(QStringLiteral(" ft"));
    // Without tracking, a typed number is reported once, when editing ends; otherwise typing 12.5
    // would also send 1 and 12 on the way.
    drop_->setKeyboardTracking(false);
    drop_->setToolTip(QStringLiteral("Cable from the run down to each speaker"));
    commands->addWidget(drop_);
    head_end_ = add_button(QStringLiteral("Place Head End"),
                           QStringLiteral("Click on the plan where the equipment rack is"));
    head_end_->setCheckable(true);
    commands->addWidget(head_end_);
    commands->addStretch(1);
    layout->addLayout(commands);
    // The line commands get a row of their own, so that their texts stay
    // whole when the plotter's view is narrow.
    auto* actions = new QHBoxLayout;
    actions->setSpacing(6);
    assign_ = add_button(QStringLiteral("Assign Circuits"),
                         QStringLiteral("One circuit per zone, split where a zone is too large "
                                        "for one amplifier channel at 80 % load"));
    actions->addWidget(assign_);
    taps_ = add_button(QStringLiteral("Set Taps for Target"),
                       QStringLiteral("The smallest tap that brings each zone to its target SPL"));
    actions->addWidget(taps_);
    amplifiers_ = add_button(QStringLiteral("Choose Amplifiers"),
                             QStringLiteral("The fewest amplifiers that drive every circuit at "
                                            "80 % load or less"));
    actions->addWidget(amplifiers_);
    move_ = add_button(QStringLiteral("Move to Circuit\u2026"),
                       QStringLiteral("Put the selected speakers on another circuit"));
    // Stays off until the caller enables it through set_move_enabled, as the panel itself does not
    // know which speakers are selected.
    move_->setEnabled(false);
    actions->addWidget(move_);
    actions->addStretch(1);
    layout->addLayout(actions);
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("circuits_summary"));
    summary_->setStyleSheet(QStringLiteral("color: %1;").arg(Colors::TEXT_SECONDARY));
    layout->addWidget(summary_);

    table_ = new QTableWidget(0, int(column_titles().size()), this);
    table_->setObjectName(QStringLiteral("circuits_table"));
    table_->setHorizontalHeaderLabels(column_titles());
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->verticalHeader()->setDefaultSectionSize(24);
    layout->addWidget(table_, 1);

    // toggled also fires when code changes the button, which is why set_head_end_checked blocks
    // its signals.
    connect(head_end_, &QPushButton::toggled, this, &CircuitsPanel::head_end_toggled);
    connect(assign_, &QPushButton::clicked, this, &CircuitsPanel::assign_requested);
    connect(taps_, &QPushButton::clicked, this, &CircuitsPanel::taps_requested);
    connect(amplifiers_, &QPushButton::clicked, this, &CircuitsPanel::amplifiers_requested);
    connect(move_, &QPushButton::clicked, this, &CircuitsPanel::move_requested);
    // activated fires only for a choice by the user, so the setCurrentIndex call in show_lines
    // needs no filling_ check here.
    connect(line_voltage_, &QComboBox::activated, this, [this](int index) {
        emit line_voltage_chosen(LineVoltage(line_voltage_->itemData(index).toInt()));
    });
    // valueChanged also fires for setValue, so without the check each refill with a different drop
    // would come back as a user's edit.
    connect(drop_, &QDoubleSpinBox::valueChanged, this, [this](double feet) {
        if (!filling_)
            emit drop_length_chosen(feet);
    });
    // Sends an empty name when the user's change leaves no row selected.
    connect(table_, &QTableWidget::itemSelectionChanged, this, [this] {
        if (!filling_)
            emit circuit_selected(selected_circuit());
    });
}

QPushButton* CircuitsPanel::add_button(const QString& text, const QString& tooltip) {
    auto* button = new QPushButton(text, this);
    button->setToolTip(tooltip);
    button->setStyleSheet(ButtonStyles::get_secondary_button_style());
    return button;
}

void CircuitsPanel::show_lines(const std::vector<CircuitRenderer::Line>& lines, LineVoltage line,
                               double drop_ft, const QString& summary) {
    // Read before the rows are overwritten, because the name is taken from the table's own cells.
    const QString selected = selected_circuit();
    // Puts the previous value back on leaving the function, after the selection below has been
    // restored, so that step is silent too.
    const QScopedValueRollback guard(filling_, true);
    line_voltage_->setCurrentIndex(line_voltage_->findData(int(line)));
    drop_->setValue(drop_ft);
    summary_->setText(summary);
    table_->setRowCount(int(lines.size()));
    int keep = -1;
    // The selection follows the name, not the row: with B selected, new lines A, C, B give keep =
    // 2. If the name is gone, keep stays -1 and the selection is cleared, as the old row may now
    // hold another circuit.
    for (size_t i = 0; i < lines.size(); ++i) {
        fill_row(int(i), lines[i]);
        if (lines[i].figures.circuit.name == selected)
            keep = int(i);
    }
    if (keep >= 0)
        table_->selectRow(keep);
    else
        table_->clearSelection();
}

// Replaces everything in the row; the table owns the new items and the gauge box and deletes those
// they displace.
void CircuitsPanel::fill_row(int row, const CircuitRenderer::Line& line) {
    const CircuitFigures& f = line.figures;
    // This text doubles as the circuit's key, read back by selected_circuit(), so it must stay the
    // bare name.
    QTableWidgetItem* name = cell(f.circuit.name, Qt::AlignLeft);
    name->setForeground(line.color);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    table_->setItem(row, NAME, name);
    table_->setItem(row, CHANNEL,
                    cell(f.circuit.channel.isEmpty() ? QStringLiteral("\u2014") : f.circuit.channel,
                         Qt::AlignLeft));
    table_->setItem(row, SPEAKERS, cell(QString::number(f.order.size())));
    table_->setItem(row, TAPS, cell(watts_text(f.tap_total_w)));
    table_->setItem(
        row, LOAD,
        cell(f.load_pct ? QString::number(*f.load_pct, 'f', 0) + " %" : QStringLiteral("\u2014")));
    auto* gauge = new QComboBox(table_);
    for (const WireGauge& size : wire_gauges())
        gauge->addItem(size.label, size.id);
    // The circuit's own gauge id comes first; if the list does not have it, the entry whose text
    // equals the figures' gauge label is shown instead.
    const int current = gauge->findData(f.circuit.gauge);
    gauge->setCurrentIndex(current >= 0 ? current : gauge->findText(f.gauge_label));
    // A copy, because the handler runs long after this call, when the caller's lines may no longer
    // exist.
    const QString circuit = f.circuit.name;
    connect(gauge, &QComboBox::activated, this, [this, gauge, circuit](int index) {
        emit gauge_chosen(circuit, gauge->itemData(index).toString());
    });
    table_->setCellWidget(row, GAUGE, gauge);
    table_->setItem(row, LENGTH, cell(QString::number(f.length_ft, 'f', 0) + " ft"));
    table_->setItem(row, LOSS, cell(QString::number(f.loss.loss_db, 'f', 2) + " dB"));
    QStringList flags;
    for (const CircuitFlag& flag : f.flags)
        flags << flag.text;
    QTableWidgetItem* flag_cell = cell(flags.join(QStringLiteral("; ")), Qt::AlignLeft);
    // One colour covers the whole cell and errors take precedence: one error among several flags
    // gives all the text the error colour.
    if (f.has_errors())
        flag_cell->setForeground(QColor(Colors::ERROR));
    else if (!f.flags.empty())
        flag_cell->setForeground(QColor(170, 110, 0));
    table_->setItem(row, FLAGS, flag_cell);
}

// The gauge column holds a widget and no item, but selecting a row also selects its other cells,
// and single selection keeps them all on one row, so the first item is enough.
QString CircuitsPanel::selected_circuit() const {
    const QList<QTableWidgetItem*> items = table_->selectedItems();
    if (items.isEmpty())
        return {};
    const QTableWidgetItem* name = table_->item(items.first()->row(), NAME);
    return name ? name->text() : QString();
}

void CircuitsPanel::set_head_end_checked(bool on) {
    const QSignalBlocker blocker(head_end_);
    head_end_->setChecked(on);
}

void CircuitsPanel::set_move_enabled(bool enabled) {
    move_->setEnabled(enabled);
}

} // namespace divuzez
