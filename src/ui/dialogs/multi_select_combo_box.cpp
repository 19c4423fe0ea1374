/*
 * Turns an editable QComboBox into a list of tick boxes. The check states live only in the model,
 * and the text line is a summary that update_text() rebuilds from them. A click or key caught by
 * the event filter goes to toggle_row(); the model then emits itemChanged, and that connection
 * refreshes the text and emits checked_items_changed. The functions that change many rows block
 * the model's signals instead and announce the result once.
 */
#include "ui/dialogs/multi_select_combo_box.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QWheelEvent>

namespace divuzez {

namespace {

// Marks rows added by setStoredItems(); ordinary choices have no data under this role, which reads
// as false.
constexpr int EXTRA_ROLE = Qt::UserRole + 1;

QStandardItem* make_check_item(const QString& text) {
    auto* item = new QStandardItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    return item;
}

} // namespace

MultiSelectComboBox::MultiSelectComboBox(QWidget* parent)
    : QComboBox(parent), model_(new QStandardItemModel(this)) {
    setModel(model_);
    // Has to come first, because lineEdit() is null until the box is editable. The line is then
    // made read-only, so it can show the summary but takes no typing.
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    lineEdit()->setReadOnly(true);
    lineEdit()->setPlaceholderText(tr("Select options..."));
    lineEdit()->installEventFilter(this);
    // Mouse events of the list arrive at its viewport and key presses at the view itself, so both
    // need the filter.
    view()->viewport()->installEventFilter(this);
    view()->installEventFilter(this);
    connect(model_, &QStandardItemModel::itemChanged, this, [this] {
        update_text();
        emit checked_items_changed();
    });
    // The combo box rewrites its line with the current item's text whenever the
    // current index moves; put the summary back each time.
    connect(this, &QComboBox::currentIndexChanged, this, &MultiSelectComboBox::update_text);
    update_text();
}

void MultiSelectComboBox::addItems(const QStringList& items) {
    // Only the model is silenced, not this widget, so the signal at the end still goes out while
    // the blocker is alive.
    const QSignalBlocker blocker(model_);
    model_->clear();
    for (const QString& text : items) {
        model_->appendRow(make_check_item(text));
    }
    update_text();
    emit checked_items_changed();
}

void MultiSelectComboBox::setCheckedItems(const QStringList& items) {
    {
        // Without the blocker, ticking three rows would refresh the text and notify listeners
        // three times, with half-finished selections in between.
        const QSignalBlocker blocker(model_);
        for (int row = 0; row < model_->rowCount(); ++row) {
            QStandardItem* item = model_->item(row);
            item->setCheckState(items.contains(item->text()) ? Qt::Checked : Qt::Unchecked);
        }
    }
    // The view did not hear of the blocked changes, so it is told to repaint.
    view()->viewport()->update();
    update_text();
    emit checked_items_changed();
}

void MultiSelectComboBox::setStoredItems(const QStringList& items) {
    {
        const QSignalBlocker blocker(model_);
        // Old extras go before the search below, or they would be taken for real choices. With
        // choices A and B, storing B and X adds X as a third row; storing A afterwards removes X
        // again.
        remove_extra_rows();
        for (const QString& text : items) {
            // Rows added earlier in this loop are found too, so a text that occurs twice in items
            // gives one extra row.
            if (!model_->findItems(text).isEmpty()) {
                continue;
            }
            QStandardItem* extra = make_check_item(text);
            extra->setData(true, EXTRA_ROLE);
            // Only the italic attribute is set, so the entry keeps the list's size and family.
            QFont italic;
            italic.setItalic(true);
            extra->setData(italic, Qt::FontRole);
            model_->appendRow(extra);
        }
    }
    // Runs after the blocker is gone and ticks the extras as well, since their texts are in items;
    // it also sends the one notification.
    setCheckedItems(items);
}

QStringList MultiSelectComboBox::getCheckedItems() const {
    QStringList checked;
    for (int row = 0; row < model_->rowCount(); ++row) {
        const QStandardItem* item = model_->item(row);
        if (item->checkState() == Qt::Checked) {
            checked << item->text();
        }
    }
    return checked;
}

bool MultiSelectComboBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease) {
        // A click on the read-only text opens the list, as on a plain drop-down.
        if (view()->isVisible()) {
            hidePopup();
        } else {
            showPopup();
        }
        return true;
    }
    if (watched == view()->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex index = view()->indexAt(mouse->position().toPoint());
        if (index.isValid()) {
            toggle_row(index.row());
        }
        // Swallowed so that the pop-up stays open while several choices are ticked.
        return true;
    }
    if (watched == view() && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space || key->key() == Qt::Key_Return ||
            key->key() == Qt::Key_Enter) {
            toggle_row(view()->currentIndex().row());
            // Consumed here, so the key does not go on to the pop-up's own handling.
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void MultiSelectComboBox::wheelEvent(QWheelEvent* event) {
    // Scrolling over the box must not walk through the choices; let the
    // surrounding scroll area have the wheel instead.
    event->ignore();
}

void MultiSelectComboBox::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Space:
        // In a plain combo box the arrow, page, Home and End keys would move the current index,
        // which means nothing here, so they open the list.
        showPopup();
        return;
    default:
        QComboBox::keyPressEvent(event);
    }
}

void MultiSelectComboBox::toggle_row(int row) {
    QStandardItem* item = model_->item(row);
    // With no current row the view reports row -1, for which the model has no item.
    if (item == nullptr) {
        return;
    }
    // This emits itemChanged, so the summary and the signal follow without a call here.
    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

void MultiSelectComboBox::remove_extra_rows() {
    // Goes from the last row up, so a removal does not shift rows still to be checked. With extras
    // in rows 3 and 4, a forward loop would remove row 3, move the other extra into its place and
    // then step past it.
    for (int row = model_->rowCount() - 1; row >= 0; --row) {
        if (model_->item(row)->data(EXTRA_ROLE).toBool()) {
            model_->removeRow(row);
        }
    }
}

void MultiSelectComboBox::update_text() {
    const QStringList checked = getCheckedItems();
    QString text;
    if (checked.size() == 1) {
        text = checked.first();
    } else if (checked.size() > 1) {
        text = tr("%1 items selected").arg(checked.size());
    }
    // An unchanged summary is not written again, which spares the line a needless update.
    if (lineEdit()->text() != text) {
        lineEdit()->setText(text);
    }
}

} // namespace divuzez
