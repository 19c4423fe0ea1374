#pragma once

#include "core/support/json_io.h"

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace divuzez {

// What the speaker and obstruction panels share: a titled content area with a
// red delete button under it, a placeholder while no record is shown, and the
// id of the record shown. A panel changes no data itself: every edit is
// announced with property_changed, a click on the delete button with
// delete_requested, and the page applies them.
class RecordPropertiesPanel : public QWidget {
    Q_OBJECT

public:
    // Hides the content and forgets the record, announcing nothing.
    void clear();

    // Id of the record shown, empty when none.
    QString record_id() const { return record_id_; }

signals:
    void property_changed(const QString& id, const QString& property_name,
                          const divuzez::Json& value);
    // The delete button was clicked while the record `id` was shown; the
    // panel has cleared itself.
    void delete_requested(const QString& id);

protected:
    RecordPropertiesPanel(const QString& title, const QString& delete_text,
                          const QString& placeholder_text, QWidget* parent);

    // Where a panel puts its rows, between the title and the delete button.
    QVBoxLayout* body() const { return body_; }
    QWidget* content() const { return content_; }

    // Takes the id of `record` and shows the content; clears the panel and
    // returns false when `record` is null or anything but an object.
    bool show_record(const Json* record);
    // Announces an edit of the shown record; nothing when none is shown.
    void announce(const char* property_name, const Json& value);

private:
    void on_delete_clicked();

    QWidget* content_ = nullptr;
    QVBoxLayout* body_ = nullptr;
    QLabel* placeholder_ = nullptr;
    QString record_id_;
};

} // namespace divuzez
