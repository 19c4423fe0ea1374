/*
 * Lets the user combine a speaker profile with three layout options for one zone and shows the
 * spacing and speaker count that result. The constructor builds the widgets, fills the profile
 * list, connects the signals and runs update_preview once; after that, each row change or option
 * click runs it again. A valid preview enables the accept button, while show_problem replaces the
 * text and disables it. Pressing the button stores the selection in result_ and accepts the
 * dialog. A list row and an index into profiles_ mean the same entry throughout.
 */
#include "ui/plotter/auto_layout_dialog.h"

#include "core/plotter/auto_layout_manager.h"
#include "core/support/formatting.h"
#include "core/support/logger.h"
#include "ui/dialogs/form_dialog_parts.h"
#include "ui/plotter/layout_choice_buttons.h"
#include "ui/styles/colors.h"
#include "ui/styles/spacing.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

namespace divuzez {

namespace {

constexpr int MIN_WIDTH = 420;
constexpr int MIN_LIST_HEIGHT = 140;

const Logger& logger() {
    static const Logger log = get_logger("auto_layout_dialog");
    return log;
}

// "Zone: Hall  ·  300 ft²"; the area part only when the zone has an outline
// and both of its dimensions are given and not zero.
QString zone_header(const ZoneRecord& zone) {
    QString header =
        QObject::tr("Zone: %1").arg(format::isolated(zone.name_or(QObject::tr("Zone"))));
    const double length = zone.number_or("length", 0.0);
    const double width = zone.number_or("width", 0.0);
    // The area is plain length times width, not the area inside the outline: 20 by 15 reads 300
    // ft² for an L-shaped zone too.
    if (zone.point_count() > 0 && length != 0.0 && width != 0.0) {
        header += QStringLiteral("  ·  %1 ft²").arg(format::fixed(length * width, 0));
    }
    return header;
}

QString entry_text(const SpeakerProfile& profile) {
    // All four texts go in through one arg call, so a "%" followed by a digit in a manufacturer or
    // model name is not taken for a placeholder.
    return QStringLiteral("%1 — %2  ·  %3° %4")
        .arg(profile.manufacturer, profile.name,
             QString::fromStdString(profile.dispersion_angle_h.to_string()), profile.model_type);
}

} // namespace

// Keeps its own zone record but only a pointer to the layout manager, which must therefore outlive
// the dialog. The profile manager and the current profile are used during construction only.
AutoLayoutDialog::AutoLayoutDialog(const ZoneRecord& zone,
                                   const SpeakerProfileManager* profile_manager,
                                   const AutoLayoutManager* manager,
                                   const SpeakerProfile* current_profile, QWidget* parent)
    : QDialog(parent), zone_(zone), manager_(manager) {
    setWindowTitle(tr("Auto Layout"));
    setModal(true);
    setMinimumWidth(MIN_WIDTH);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(Spacing::XXL, Spacing::XL, Spacing::XXL, Spacing::XL);
    layout->setSpacing(Spacing::BASE);
    form_dialog::add_heading(layout, zone_header(zone_), this);

    layout->addWidget(form_dialog::section_caption(tr("SPEAKER PROFILE"), this));
    profile_list_ = new QListWidget(this);
    profile_list_->setObjectName(QStringLiteral("profile_list"));
    profile_list_->setMinimumHeight(MIN_LIST_HEIGHT);
    layout->addWidget(profile_list_);

    choices_ = new LayoutChoiceButtons(this);
    layout->addSpacing(Spacing::SM);
    layout->addWidget(form_dialog::section_caption(tr("GRID PATTERN"), this));
    layout->addWidget(choices_->pattern_row());
    layout->addSpacing(Spacing::SM);
    layout->addWidget(form_dialog::section_caption(tr("COVERAGE OVERLAP"), this));
    layout->addWidget(choices_->overlap_row());
    layout->addSpacing(Spacing::SM);
    layout->addWidget(form_dialog::section_caption(tr("LAYOUT METHOD"), this));
    layout->addWidget(choices_->method_row());

    layout->addSpacing(Spacing::MD);
    layout->addWidget(form_dialog::divider(this));
    preview_ = new QLabel(this);
    preview_->setObjectName(QStringLiteral("preview"));
    preview_->setTextFormat(Qt::RichText);
    layout->addWidget(preview_);
    layout->addWidget(form_dialog::divider(this));
    layout->addSpacing(Spacing::MD);

    const form_dialog::Buttons buttons =
        form_dialog::add_buttons(this, layout, tr("Place Speakers"));
    place_button_ = buttons.accept;
    place_button_->setObjectName(QStringLiteral("place_speakers"));
    place_button_->setEnabled(false);
    connect(place_button_, &QPushButton::clicked, this, &AutoLayoutDialog::place_speakers);

    // The list is filled before its signal is connected, so preselecting a row does not start a
    // preview of its own. The direct update_preview call below then sets the first text and button
    // state, whether or not a row was selected.
    fill_profiles(profile_manager, current_profile);
    connect(profile_list_, &QListWidget::currentRowChanged, this,
            &AutoLayoutDialog::update_preview);
    connect(choices_, &LayoutChoiceButtons::changed, this, &AutoLayoutDialog::update_preview);
    update_preview();

    form_dialog::use_fusion_style(this);
    setStyleSheet(form_dialog::style_sheet());
}

void AutoLayoutDialog::fill_profiles(const SpeakerProfileManager* profile_manager,
                                     const SpeakerProfile* current_profile) {
    if (profile_manager == nullptr) {
        return;
    }
    profiles_ = profile_manager->list_profiles();
    // The library's own entries are needed here besides the copy, because the loop below compares
    // object addresses and a copied profile has a different address.
    const std::vector<SpeakerProfileManager::ProfileEntry>& library =
        profile_manager->list_profiles();
    int preselected = -1;
    for (int row = 0; row < static_cast<int>(library.size()); ++row) {
        profile_list_->addItem(entry_text(library[row].second));
        if (current_profile != nullptr && &library[row].second == current_profile) {
            preselected = row;
        }
    }
    // A current profile that is not itself a library object, such as a copy of one, is matched by
    // its key instead; the first entry with that key wins.
    if (preselected < 0 && current_profile != nullptr) {
        const QString key = current_profile->profile_key();
        for (int row = 0; row < static_cast<int>(library.size()); ++row) {
            if (library[row].first == key) {
                preselected = row;
                break;
            }
        }
    }
    // Without a match this is -1, which leaves no row selected, and the preview asks for a
    // profile.
    profile_list_->setCurrentRow(preselected);
}

const SpeakerProfile* AutoLayoutDialog::selected_profile() const {
    const int row = profile_list_->currentRow();
    // The row is -1 while nothing is selected. The returned pointer leads into profiles_, which is
    // filled once in the constructor and not changed later, so it holds for the dialog's lifetime.
    if (row < 0 || row >= static_cast<int>(profiles_.size())) {
        return nullptr;
    }
    return &profiles_[row].second;
}

void AutoLayoutDialog::update_preview() {
    const SpeakerProfile* profile = selected_profile();
    if (profile == nullptr) {
        show_problem(tr("Select a profile to preview"));
        return;
    }
    if (manager_ == nullptr) {
        show_problem(tr("Could not calculate layout"));
        return;
    }
    std::pair<int, double> preview;
    // This runs as a slot, and Qt does not support exceptions passing through signal delivery, so
    // a failed calculation has to end here as a message.
    try {
        preview = manager_->preview_layout(&zone_, profile, choices_->grid_type(),
                                           choices_->overlap_pct(), choices_->layout_method());
    } catch (const std::exception& error) {
        LOG_ERROR(logger(), "Layout preview failed: {}", error.what());
        show_problem(tr("Could not calculate layout"));
        return;
    }
    const auto [count, spacing_ft] = preview;
    // Written as a negated comparison so that a NaN spacing is refused as well; "spacing_ft <=
    // 0.0" would be false for NaN and let it through.
    if (count <= 0 || !(spacing_ft > 0.0)) {
        show_problem(tr("Could not calculate a valid layout for this configuration"));
        return;
    }
    // The first arg fills only the colour. The text still holds "%2", now the lowest placeholder,
    // so each later arg call on this template puts its words there.
    const QString label =
        QStringLiteral("<span style=\"color:%1\">%2</span>").arg(Colors::TEXT_SECONDARY);
    const QString value = QStringLiteral("<b style=\"color:%1\">%2</b>").arg(Colors::TEXT_PRIMARY);
    preview_->setText(label.arg(tr("Spacing: ")) +
                      value.arg(tr("%1 ft").arg(format::fixed(spacing_ft, 1))) +
                      label.arg(tr("&nbsp;&nbsp;·&nbsp;&nbsp;Speakers: ")) + value.arg(count));
    place_button_->setEnabled(true);
}

void AutoLayoutDialog::show_problem(const QString& message) {
    // The label shows rich text, so the message is escaped to appear literally.
    preview_->setText(message.toHtmlEscaped());
    place_button_->setEnabled(false);
}

void AutoLayoutDialog::place_speakers() {
    const SpeakerProfile* profile = selected_profile();
    if (profile == nullptr) {
        return;
    }
    // The profile is stored by value, so the choice does not depend on profiles_. It is set before
    // accept, because the caller may read get_result as soon as the dialog closes; cancelling
    // leaves it empty.
    result_ = AutoLayoutChoice{*profile, choices_->grid_type(), choices_->overlap_pct(),
                               choices_->layout_method()};
    accept();
}

} // namespace divuzez
