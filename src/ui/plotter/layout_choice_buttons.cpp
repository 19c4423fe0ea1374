/*
 * Builds three rows of toggle buttons, one checked per row, and turns the checked ones into the
 * grid type, overlap and method values of AutoLayoutManager. No choice is stored separately: the
 * getters read the checked id of each button group when asked. An id is the button's position in
 * the list given to make_row, so the order of those lists and the getters must agree.
 */
#include "ui/plotter/layout_choice_buttons.h"

#include "core/plotter/auto_layout_manager.h"
#include "ui/styles/border_radius.h"
#include "ui/styles/colors.h"
#include "ui/styles/spacing.h"
#include "ui/styles/typography.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QWidget>

namespace divuzez {

namespace {

// White buttons with a light border, filled with the primary colour when on.
QString toggle_style() {
    // Each arg call fills the lowest placeholders left, so the order matters: colours for %1 to
    // %3, then the radius, the font size, and last the two colours for %6 and %7.
    return QStringLiteral("QPushButton { background-color: %1; color: %2; border: 1px solid %3;"
                          " border-radius: %4px; padding: 4px 4px; font-size: %5px; }\n"
                          "QPushButton:hover { border-color: %6; }\n"
                          "QPushButton:checked { background-color: %6; color: %7;"
                          " border-color: %6; }\n")
        .arg(Colors::WHITE, Colors::TEXT_PRIMARY, Colors::BORDER_MEDIUM)
        .arg(BorderRadius::BASE)
        .arg(Typography::FONT_SIZE_SM)
        .arg(Colors::PRIMARY, Colors::TEXT_LIGHT);
}

// Button ids of the two-way rows.
constexpr int FIRST = 0;
constexpr int SECOND = 1;

} // namespace

LayoutChoiceButtons::LayoutChoiceButtons(QWidget* parent) : QObject(parent) {
    pattern_row_ = make_row(pattern_group_,
                            {{QStringLiteral("⊞ Rect"), QStringLiteral("grid_rect")},
                             {QStringLiteral("⬡ Hex"), QStringLiteral("grid_hex")}},
                            FIRST);

    QList<Choice> presets;
    int standard = 0;
    const std::vector<OverlapPreset>& overlap_presets = AutoLayoutManager::overlap_presets();
    for (const OverlapPreset& preset : overlap_presets) {
        if (preset.overlap_pct == AutoLayoutManager::STANDARD_OVERLAP_PCT) {
            // The size before appending is the index this preset is about to get, which is also
            // its button id: a standard preset in third place gives 2. Without a match the first
            // button is checked.
            standard = static_cast<int>(presets.size());
        }
        presets.append({preset.label, QStringLiteral("overlap_") + preset.label.toLower()});
    }
    overlap_row_ = make_row(overlap_group_, presets, standard);

    method_row_ = make_row(method_group_,
                           {{tr("Standard"), QStringLiteral("method_bbox")},
                            {tr("Shape-Aware"), QStringLiteral("method_centroid")}},
                           FIRST);
}

QWidget* LayoutChoiceButtons::make_row(QButtonGroup*& group, const QList<Choice>& choices,
                                       int checked) {
    auto* host = qobject_cast<QWidget*>(parent());
    // The row belongs to the parent widget, while the button group belongs to this object. If the
    // parent is not a widget, the row starts without an owner until a layout takes it.
    auto* row = new QWidget(host);
    row->setStyleSheet(toggle_style());
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Spacing::SM);
    group = new QButtonGroup(this);
    group->setExclusive(true);
    for (int id = 0; id < choices.size(); ++id) {
        auto* button = new QPushButton(choices[id].text, row);
        button->setObjectName(choices[id].object_name);
        button->setCheckable(true);
        // Push buttons in a dialog are auto-default otherwise, and Enter could then press a toggle
        // instead of the dialog's main button.
        button->setAutoDefault(false);
        button->setChecked(id == checked);
        group->addButton(button, id);
        layout->addWidget(button);
    }
    // Raised by clicks, not by setChecked, and also when the checked button is clicked again, so
    // listeners may hear it without a new choice.
    connect(group, &QButtonGroup::buttonClicked, this, &LayoutChoiceButtons::changed);
    return row;
}

QString LayoutChoiceButtons::grid_type() const {
    return pattern_group_->checkedId() == SECOND ? AutoLayoutManager::GRID_HEX
                                                 : AutoLayoutManager::GRID_RECT;
}

double LayoutChoiceButtons::overlap_pct() const {
    const std::vector<OverlapPreset>& presets = AutoLayoutManager::overlap_presets();
    const int id = overlap_group_->checkedId();
    // The id is -1 when no button is checked, as with an empty preset list; the standard overlap
    // then applies.
    if (id < 0 || id >= static_cast<int>(presets.size())) {
        return AutoLayoutManager::STANDARD_OVERLAP_PCT;
    }
    return presets[id].overlap_pct;
}

QString LayoutChoiceButtons::layout_method() const {
    // Any id other than SECOND, including -1, gives the bounding-box method.
    return method_group_->checkedId() == SECOND ? AutoLayoutManager::LAYOUT_CENTROID
                                                : AutoLayoutManager::LAYOUT_BBOX;
}

} // namespace divuzez
