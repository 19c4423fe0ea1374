/*
 * Builds the row of navigation controls and turns clicks into signals; it neither switches pages
 * nor saves by itself. State comes in through the setters and is kept mostly in the widgets: the
 * label holds the full name, the dot's visibility is the modified flag, and the checked toggle is
 * the active tab. Only last_tab_ is stored apart. After tab_changed the owner has to call
 * set_active_tab() with the page now shown, because a click alone does not update last_tab_.
 */
#include "ui/editor/navigation_bar.h"

#include "ui/styles/border_radius.h"
#include "ui/styles/button_styles.h"
#include "ui/styles/colors.h"
#include "ui/styles/spacing.h"
#include "ui/styles/typography.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>

namespace divuzez {

namespace {

QString link_style() {
    return QStringLiteral("QPushButton { border: none; background: transparent; color: %1;"
                          " font-size: %2px; font-weight: %3; padding: 4px 6px; }"
                          "QPushButton:hover { color: %4; text-decoration: underline; }")
        .arg(Colors::PRIMARY)
        .arg(Typography::FONT_SIZE_BASE)
        .arg(Typography::FONT_WEIGHT_MEDIUM)
        .arg(Colors::PRIMARY_HOVER);
}

// Rounds only the outer corners, so that neighbouring toggles look like one joined control. With
// two toggles, the first gets a rounded left side and a square right side, and the second the
// reverse.
QString toggle_style(bool first, bool last) {
    const QString left = first ? QString::number(BorderRadius::MD) : QStringLiteral("0");
    const QString right = last ? QString::number(BorderRadius::MD) : QStringLiteral("0");
    // Ten markers are in use, and %10 is read as one marker, not as %1 followed by a zero. The
    // first call fills %1 to %3, the two numbers %4 and %5, and the last call %6 to %10.
    return QStringLiteral("QPushButton { background-color: %1; color: %2; border: 1px solid %3;"
                          " font-size: %4px; font-weight: %5; padding: 4px 12px;"
                          " border-top-left-radius: %6px; border-bottom-left-radius: %6px;"
                          " border-top-right-radius: %7px; border-bottom-right-radius: %7px; }"
                          "QPushButton:hover { background-color: %8; }"
                          "QPushButton:checked { background-color: %9; color: %10;"
                          " border-color: %9; }")
        .arg(Colors::WHITE, Colors::TEXT_PRIMARY, Colors::BORDER_MEDIUM)
        .arg(Typography::FONT_SIZE_SM)
        .arg(Typography::FONT_WEIGHT_MEDIUM)
        .arg(left, right, Colors::GRAY_100, Colors::PRIMARY, Colors::TEXT_LIGHT);
}

} // namespace

// The project name gives way first when the toolbar runs out of room: it
// shrinks down to a few letters and ends in an ellipsis, so the page toggle
// and the buttons after it keep their full text. Its size hint stays that
// of the whole name, so it grows back when room returns.
class ProjectNameLabel : public QLabel {
public:
    using QLabel::QLabel;

    // The full name is kept beside the shown text, which may be cut; the tooltip always offers the
    // whole of it.
    void set_name(const QString& name) {
        name_ = name;
        setToolTip(name);
        show_elided();
    }
    const QString& name() const { return name_; }

    // Measures the full name, not the text on display. Using the shortened text would make the
    // label ask for less after each cut and never grow again. A name 100 pixels wide with no
    // margin asks for 102, the last two being spare room against cutting a name that just fits.
    QSize sizeHint() const override {
        return {fontMetrics().horizontalAdvance(name_) + 2 * margin() + 2,
                QLabel::sizeHint().height()};
    }
    // The width of three letters and an ellipsis is the floor. QLabel's own minimum would be that
    // of the current text and would stop the layout from shrinking it.
    QSize minimumSizeHint() const override {
        return {fontMetrics().horizontalAdvance(QStringLiteral("Wor\u2026")),
                QLabel::minimumSizeHint().height()};
    }

protected:
    // Setting text during a resize is harmless to the layout's width, as both width hints ignore
    // the text on display.
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        show_elided();
    }

private:
    void show_elided() {
        setText(fontMetrics().elidedText(name_, Qt::ElideRight, contentsRect().width()));
    }

    QString name_;
};

// Creates the controls from left to right. The object names given here are how the style rules and
// other code can find single widgets.
NavigationBar::NavigationBar(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Spacing::BASE);

    auto* back = new QPushButton(QStringLiteral("\u2190 Projects"), this);
    back->setObjectName(QStringLiteral("back_button"));
    back->setCursor(Qt::PointingHandCursor);
    back->setStyleSheet(link_style());
    back->setToolTip(QStringLiteral("Back to the project list"));
    connect(back, &QPushButton::clicked, this, &NavigationBar::back_requested);
    layout->addWidget(back);

    name_label_ = new ProjectNameLabel(this);
    name_label_->setObjectName(QStringLiteral("project_name_label"));
    name_label_->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: %2; color: %3;")
                                   .arg(Typography::FONT_SIZE_MD)
                                   .arg(Typography::FONT_WEIGHT_SEMIBOLD)
                                   .arg(Colors::TEXT_PRIMARY));
    // Called before any project is known, so the label starts with the "No Project" text.
    set_project_name(QString());
    layout->addWidget(name_label_);

    modified_dot_ = new QLabel(QStringLiteral("\u25CF"), this);
    modified_dot_->setObjectName(QStringLiteral("modified_dot"));
    modified_dot_->setToolTip(QStringLiteral("Unsaved changes"));
    modified_dot_->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;")
                                     .arg(Colors::WARNING)
                                     .arg(Typography::FONT_SIZE_SM));
    modified_dot_->setVisible(false);
    layout->addWidget(modified_dot_);
    layout->addSpacing(Spacing::LG);

    toggle_group_ = new QButtonGroup(this);
    // Exclusive means that checking one toggle unchecks the other, and that a click cannot uncheck
    // the active one.
    toggle_group_->setExclusive(true);
    // In the order of EditorTab: a toggle's id is its tab.
    const QStringList titles = {QStringLiteral("Zones"), QStringLiteral("Speaker Plotter")};
    auto* toggle_layout = new QHBoxLayout();
    toggle_layout->setSpacing(0);
    // The index serves as button id, and set_active_tab() and active_tab() cast between it and
    // EditorTab. A new page needs its title at the same position as its enum value.
    for (int index = 0; index < titles.size(); ++index) {
        auto* toggle = new QPushButton(titles[index], this);
        toggle->setCheckable(true);
        toggle->setCursor(Qt::PointingHandCursor);
        toggle->setStyleSheet(toggle_style(index == 0, index == titles.size() - 1));
        toggle_group_->addButton(toggle, index);
        toggle_layout->addWidget(toggle);
    }
    // Matches the initial value of last_tab_.
    toggle_group_->button(int(EditorTab::Zones))->setChecked(true);
    // idClicked reports clicks only; setChecked() does not cause it. That is why set_active_tab()
    // can move the toggle without a signal coming back.
    connect(toggle_group_, &QButtonGroup::idClicked, this, &NavigationBar::on_toggle_clicked);
    layout->addLayout(toggle_layout);
    layout->addSpacing(Spacing::BASE);

    auto* save = new QPushButton(QStringLiteral("Save"), this);
    save_button_ = save;
    save->setObjectName(QStringLiteral("save_button"));
    save->setStyleSheet(ButtonStyles::get_primary_button_style());
    save->setToolTip(QStringLiteral("Save the project (Ctrl+S)"));
    connect(save, &QPushButton::clicked, this, &NavigationBar::save_requested);
    layout->addWidget(save);
}

// The substitute text is stored as the name, so project_name() then returns "No Project" and not
// an empty string.
void NavigationBar::set_project_name(const QString& name) {
    name_label_->set_name(name.isEmpty() ? QStringLiteral("No Project") : name);
}

void NavigationBar::set_modified(bool modified) {
    modified_dot_->setVisible(modified);
}

// A value without a toggle finds no button and changes nothing, which keeps last_tab_ and the
// checked toggle in step.
void NavigationBar::set_active_tab(EditorTab tab) {
    if (QAbstractButton* toggle = toggle_group_->button(int(tab))) {
        toggle->setChecked(true);
        last_tab_ = tab;
    }
}

QString NavigationBar::project_name() const {
    return name_label_->name();
}

// Asks isHidden() and not isVisible(), which would also be false while the bar or its window is
// not on screen, although the dot was switched on.
bool NavigationBar::is_modified() const {
    return !modified_dot_->isHidden();
}

EditorTab NavigationBar::active_tab() const {
    return EditorTab(toggle_group_->checkedId());
}

// The clicked toggle is already checked at this point, so the comparison needs last_tab_:
// active_tab() would always equal the new id. With Zones shown, a click on Zones stops here, and a
// click on the other toggle emits the signal.
void NavigationBar::on_toggle_clicked(int id) {
    const auto tab = EditorTab(id);
    if (tab == last_tab_) {
        return;
    }
    emit tab_changed(tab);
}

} // namespace divuzez
