#pragma once

#include <QComboBox>
#include <QStringList>

class QStandardItemModel;

namespace divuzez {

// Drop-down whose pop-up is a list of check boxes. The read-only text line
// summarises the checked choices: empty (showing a placeholder) when none is
// checked, the choice itself when one is, "{count} items selected" otherwise.
class MultiSelectComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit MultiSelectComboBox(QWidget* parent = nullptr);

    // Replaces the choices; all start unchecked.
    void addItems(const QStringList& items);
    // Checks exactly the choices whose text is in `items`; unknown texts are ignored.
    void setCheckedItems(const QStringList& items);
    // Like setCheckedItems, but a text that is not a choice is kept: it is
    // added after the choices as an extra entry (in italics), checked, so
    // stored items that are no longer offered survive an edit. Extras of an
    // earlier call are dropped; addItems drops them too.
    void setStoredItems(const QStringList& items);
    // The checked choices in list order.
    QStringList getCheckedItems() const;

signals:
    void checked_items_changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void toggle_row(int row);
    void remove_extra_rows();
    void update_text();

    QStandardItemModel* model_;
};

} // namespace divuzez
