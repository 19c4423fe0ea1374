/*
 * Wraps one plain-text field in a titled card and passes its text on through notes_changed
 * whenever it changes. Loading or clearing goes through the same field, so both raise that signal
 * too if the text differs, and a listener that stores notes has to tell them from typing.
 */
#include "ui/zone_panel/zone_notes_editor.h"

#include "ui/styles/spacing.h"
#include "ui/zone_panel/panel_style.h"

#include <QFrame>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace divuzez {

namespace {

constexpr int NOTES_MIN_HEIGHT = 100;

} // namespace

ZoneNotesEditor::ZoneNotesEditor(QWidget* parent) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(Spacing::BASE, Spacing::BASE, Spacing::BASE, Spacing::BASE);
    auto* card = new QFrame(this);
    QVBoxLayout* layout = panel_style::setup_card(card, tr("Zone Notes"));
    notes_edit_ = new QPlainTextEdit(card);
    notes_edit_->setObjectName(QStringLiteral("zone_notes"));
    notes_edit_->setPlaceholderText(tr("Enter notes about this zone here..."));
    notes_edit_->setMinimumHeight(NOTES_MIN_HEIGHT);
    // Keeps the field left to right even when the application runs in a right-to-left layout.
    notes_edit_->setLayoutDirection(Qt::LeftToRight);
    // Tab moves on to the next widget, so a tab character cannot be typed into the notes.
    notes_edit_->setTabChangesFocus(true);
    connect(notes_edit_, &QPlainTextEdit::textChanged, this,
            [this] { emit notes_changed(notes_edit_->toPlainText()); });
    layout->addWidget(notes_edit_, 1);
    outer->addWidget(card, 1);
}

void ZoneNotesEditor::load_notes_for_zone(const ZoneRecord& zone) {
    // Rewriting the field being typed in would move the user's cursor.
    if (notes_edit_->hasFocus() || notes_edit_->toPlainText() == zone.notes()) {
        return;
    }
    notes_edit_->setPlainText(zone.notes());
}

void ZoneNotesEditor::clear_notes() {
    notes_edit_->clear();
}

} // namespace divuzez
