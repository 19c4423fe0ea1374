/*
 * Shows one project as a scrollable panel, or a placeholder text, as two pages of a stacked
 * layout. show_project() builds a whole new panel from the document each time instead of updating
 * labels in place, so the panel keeps no link to the document afterwards. Rows are added from top
 * to bottom by build_panel(), with add_text_row() and add_chip_row() for the repeated patterns.
 * Stored text passes through shown_text() before it reaches a widget, which bounds the layout
 * work.
 */
#include "ui/projects/project_details_widget.h"

#include "ui/projects/clickable_phone_label.h"
#include "ui/projects/field_row.h"
#include "ui/projects/flow_layout.h"
#include "ui/projects/project_details_format.h"
#include "ui/projects/project_fields.h"
#include "ui/projects/section_header.h"
#include "ui/projects/status_badge.h"
#include "ui/projects/tag_chip.h"
#include "ui/styles/border_radius.h"
#include "ui/styles/colors.h"
#include "ui/styles/spacing.h"
#include "ui/styles/typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <algorithm>

namespace divuzez {

namespace {

constexpr int NAME_FONT_PX = 22;
constexpr int NOTES_MIN_HEIGHT = 60;

// Makes a selectable, wrapping label for a stored value. The text is cut first and gets its break
// opportunities second, so breakable() has a bounded text to walk through.
QLabel* make_value(const QString& text, QWidget* parent, const QString& object_name = {}) {
    auto* label = new QLabel(project_details::breakable(project_details::shown_text(text)), parent);
    label->setObjectName(object_name);
    // Without this, QLabel guesses the format, and a stored text that looks like HTML would be
    // rendered as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// The selector names one label, so the caller has to pass the object name that label really
// carries or the box will not appear. The numbered arguments are filled from the lowest marker up,
// so the order of the arg() calls matters.
QString box_style(const QString& object_name) {
    return QStringLiteral("QLabel#%1 { background-color: %2; border: 1px solid %3;"
                          " border-radius: %4px; padding: %5px; color: %6; }")
        .arg(object_name, Colors::BG_SECONDARY, Colors::BORDER_LIGHT)
        .arg(BorderRadius::MD)
        .arg(Spacing::MD)
        .arg(Colors::TEXT_PRIMARY);
}

// Only an empty text gives way to the fallback; one made of spaces is kept.
QString text_or(const QString& text, const QString& fallback) {
    return text.isEmpty() ? fallback : text;
}

} // namespace

ProjectDetailsWidget::ProjectDetailsWidget(QWidget* parent) : QWidget(parent) {
    // The first widget added to a stacked layout becomes the current one, so the view opens on the
    // placeholder.
    stack_ = new QStackedLayout(this);
    placeholder_ = new QLabel(tr("Select a project to view details"), this);
    placeholder_->setObjectName(QStringLiteral("details_placeholder"));
    placeholder_->setAlignment(Qt::AlignCenter);
    stack_->addWidget(placeholder_);
}

QScrollArea* ProjectDetailsWidget::scroll_area() {
    // Made with the first project shown: the window opens on the placeholder,
    // and a hidden scroll area would still be polished and measured there.
    if (scroll_ == nullptr) {
        scroll_ = new QScrollArea(this);
        scroll_->setObjectName(QStringLiteral("details_scroll"));
        // The panel follows the width of the viewport, and with the horizontal bar switched off
        // below, anything wider would be cut. Long words and chip lists therefore have to be able
        // to wrap.
        scroll_->setWidgetResizable(true);
        scroll_->setFrameShape(QFrame::NoFrame);
        scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        stack_->addWidget(scroll_);
    }
    return scroll_;
}

QString ProjectDetailsWidget::style_rules() {
    return QStringLiteral("QLabel#details_placeholder { color: %1; font-size: %2px; }\n")
        .arg(Colors::TEXT_MUTED)
        .arg(Typography::FONT_SIZE_MD);
}

void ProjectDetailsWidget::show_project(const Json& project) {
    QScrollArea* scroll = scroll_area();
    // The scroll area takes ownership of the new panel and deletes the one before it, so pointers
    // into an earlier panel must not be kept. A document that is not an object is replaced by an
    // empty one, which lets the key lookups run as usual.
    scroll->setWidget(build_panel(project.is_object() ? project : Json::object()));
    stack_->setCurrentWidget(scroll);
}

void ProjectDetailsWidget::show_placeholder() {
    stack_->setCurrentWidget(placeholder_);
    // takeWidget() gives the panel back without deleting it, so it is freed here. Before the first
    // project there is no scroll area to empty, and after a second call in a row takeWidget()
    // returns null, which delete accepts.
    if (scroll_ != nullptr)
        delete scroll_->takeWidget();
}

// Before the first project scroll_ is null while the placeholder is current, so the comparison
// gives false.
bool ProjectDetailsWidget::is_showing_project() const {
    return stack_->currentWidget() == scroll_;
}

// Returns a panel without a parent; show_project() hands it to the scroll area, which then owns
// it. The layout is set up completely before that, as QScrollArea expects.
QWidget* ProjectDetailsWidget::build_panel(const Json& project) {
    auto* panel = new QWidget();
    panel->setObjectName(QStringLiteral("details_panel"));
    // The background rule is tied to the panel's name so that child widgets do not inherit it,
    // while the QLabel rule is the base for the labels inside. A label's own style sheet wins over
    // this one.
    panel->setStyleSheet(QStringLiteral("QWidget#details_panel { background-color: %1; }"
                                        " QLabel { color: %2; font-size: %3px; }")
                             .arg(Colors::WHITE, Colors::TEXT_PRIMARY)
                             .arg(Typography::FONT_SIZE_BASE));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(Spacing::XL, Spacing::XL, Spacing::XL, Spacing::XL);
    layout->setSpacing(Spacing::BASE);

    QLabel* name = make_value(project_fields::text_value(project, "name"), panel,
                              QStringLiteral("value_name"));
    name->setStyleSheet(QStringLiteral("QLabel#value_name { font-size: %1px; font-weight: %2; }")
                            .arg(NAME_FONT_PX)
                            .arg(Typography::FONT_WEIGHT_BOLD));
    layout->addWidget(name);

    auto* status_row = new QHBoxLayout();
    status_row->setSpacing(Spacing::MD);
    auto* badge = new StatusBadge(panel);
    badge->set_status(
        project_details::shown_text(project_fields::text_value(project, "project_status")));
    status_row->addWidget(badge);
    QLabel* due =
        make_value(project_details::due_text(project), panel, QStringLiteral("value_due"));
    due->setStyleSheet(
        QStringLiteral("QLabel#value_due { color: %1; }").arg(Colors::TEXT_SECONDARY));
    // The stretch gives the due date the rest of the row beside the badge, so a long unparsed date
    // wraps there.
    status_row->addWidget(due, 1);
    layout->addLayout(status_row);

    QLabel* description = make_value(
        text_or(project_fields::text_value(project, "description"), tr("No description provided")),
        panel, QStringLiteral("value_description"));
    description->setStyleSheet(box_style(description->objectName()));
    layout->addWidget(description);

    layout->addWidget(new SectionHeader(tr("Project Details"), panel));
    add_text_row(layout, tr("TYPE:"), project, "project_type");
    add_text_row(layout, tr("FACILITY:"), project, "facility_type");
    add_text_row(layout, tr("BUDGET:"), project, "budget_range");
    add_text_row(layout, tr("INSTALLATION:"), project, "installation_type");

    layout->addWidget(new SectionHeader(tr("Client & Contact"), panel));
    add_text_row(layout, tr("CLIENT:"), project, "client_name");
    add_text_row(layout, tr("CONTACT:"), project, "project_contact");
    // The number does not go through make_value(), so it is cut here by hand and gets no break
    // characters. FieldRow becomes the parent of the label.
    auto* phone = new ClickablePhoneLabel();
    phone->setText(
        project_details::shown_text(project_fields::text_value(project, "contact_phone")));
    layout->addWidget(new FieldRow(tr("PHONE:"), phone, panel));
    add_text_row(layout, tr("LOCATION:"), project, "project_location");

    layout->addWidget(new SectionHeader(tr("System Requirements"), panel));
    add_chip_row(layout, tr("AUDIO SOURCES:"), project, "primary_audio_sources");
    add_chip_row(layout, tr("CONTROL METHODS:"), project, "control_system_type");
    add_text_row(layout, tr("NETWORK:"), project, "network_infrastructure");
    add_chip_row(layout, tr("ENVIRONMENT:"), project, "environmental_factors");

    layout->addWidget(new SectionHeader(tr("Power & Infrastructure"), panel));
    auto* requirements = new QLabel(tr("REQUIREMENTS:"), panel);
    requirements->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; font-weight: %3;")
                                    .arg(Colors::TEXT_SECONDARY)
                                    .arg(Typography::FONT_SIZE_SM)
                                    .arg(Typography::FONT_WEIGHT_SEMIBOLD));
    layout->addWidget(requirements);
    layout->addWidget(
        make_value(project_details::power_text(project), panel, QStringLiteral("value_power")));

    layout->addWidget(new SectionHeader(tr("Project Notes"), panel));
    QLabel* notes = make_value(
        text_or(project_fields::text_value(project, "project_notes"), tr("No notes entered")),
        panel, QStringLiteral("value_project_notes"));
    // Keeps the box at a visible size even when the note is a single line or the fallback text.
    notes->setMinimumHeight(NOTES_MIN_HEIGHT);
    notes->setStyleSheet(box_style(notes->objectName()));
    layout->addWidget(notes);

    layout->addWidget(new SectionHeader(tr("Project Information"), panel));
    // Only the date part is shown: "2025-06-01T09:30:00" becomes "2025-06-01", and an empty value
    // becomes "Unknown".
    layout->addWidget(new FieldRow(
        tr("CREATED:"),
        make_value(text_or(project_details::date_part(project, "created_at"), tr("Unknown")),
                   nullptr, QStringLiteral("value_created_at")),
        panel));
    layout->addWidget(new FieldRow(
        tr("MODIFIED:"),
        make_value(text_or(project_details::date_part(project, "last_modified"), tr("Unknown")),
                   nullptr, QStringLiteral("value_last_modified")),
        panel));
    // Takes up the spare height in a tall window, so the rows stay together at the top.
    layout->addStretch();
    return panel;
}

void ProjectDetailsWidget::add_text_row(QVBoxLayout* layout, const QString& caption,
                                        const Json& project, const char* key) {
    // The key becomes part of the object name, so "client_name" gives "value_client_name". An
    // empty value leaves the row in place with a blank label.
    QLabel* value = make_value(project_fields::text_value(project, key), nullptr,
                               QStringLiteral("value_") + QLatin1String(key));
    // The layout must already be installed on the panel, since the panel is found through
    // parentWidget().
    layout->addWidget(new FieldRow(caption, value, layout->parentWidget()));
}

void ProjectDetailsWidget::add_chip_row(QVBoxLayout* layout, const QString& caption,
                                        const Json& project, const char* key) {
    QStringList items = project_fields::text_list_value(project, key);
    // Empty entries would show as blank chips. They go before the emptiness test, so a list
    // holding nothing but empty strings reads "None specified".
    items.removeAll(QString());
    auto* holder = new QWidget();
    holder->setObjectName(QStringLiteral("chips_") + QLatin1String(key));
    if (items.isEmpty()) {
        auto* none = new QLabel(tr("None specified"), holder);
        none->setObjectName(QStringLiteral("none_specified"));
        none->setStyleSheet(
            QStringLiteral("color: %1; font-style: italic;").arg(Colors::TEXT_MUTED));
        auto* single = new QHBoxLayout(holder);
        single->setContentsMargins(0, 0, 0, 0);
        single->addWidget(none);
    } else {
        auto* flow = new FlowLayout(holder, Spacing::SM);
        // With 60 items, 50 chips are made and one more reads "+10 more"; with exactly 50 there is
        // no extra chip.
        const int shown = std::min<int>(items.size(), project_details::MAX_SHOWN_CHIPS);
        for (int i = 0; i < shown; ++i) {
            flow->addWidget(new TagChip(project_details::shown_text(items[i]), holder));
        }
        if (items.size() > shown) {
            flow->addWidget(new TagChip(tr("+%1 more").arg(items.size() - shown), holder));
        }
    }
    layout->addWidget(new FieldRow(caption, holder, layout->parentWidget()));
}

} // namespace divuzez
