#pragma once

#include <QDialog>
#include <QString>
#include <optional>

class QComboBox;
class QDoubleSpinBox;
class QLabel;

namespace divuzez {

// What the user chose to place: an obstruction type and its radius.
struct ObstructionChoice {
    QString type;
    double radius_inches = 0.0;
};

// "Place Obstruction": the type and size of the ceiling obstruction the user
// is about to stamp on the floor plan. Choosing a type puts its usual size in
// the size field; "Start Placing" accepts, Cancel or Escape rejects.
class ObstructionDialog : public QDialog {
    Q_OBJECT

public:
    explicit ObstructionDialog(QWidget* parent = nullptr);

    // The choice once "Start Placing" was pressed; nothing otherwise.
    std::optional<ObstructionChoice> get_result() const { return result_; }

private:
    void show_type(int index);
    void start_placing();

    QComboBox* type_combo_ = nullptr;
    QLabel* description_ = nullptr;
    QDoubleSpinBox* size_ = nullptr;
    std::optional<ObstructionChoice> result_;
};

} // namespace divuzez
