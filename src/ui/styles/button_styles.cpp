/*
 * Builds button style sheets from a palette of four states. The public methods supply just a
 * selector and colours; button_style() writes the full base rule from the normal look, then
 * appends one look_rule() for each other state, which overrides the colours alone. Font, padding,
 * radius and minimum width are therefore the same for the primary, secondary and danger kinds.
 */
#include "ui/styles/button_styles.h"

#include "ui/styles/border_radius.h"
#include "ui/styles/colors.h"
#include "ui/styles/font_families.h"
#include "ui/styles/spacing.h"
#include "ui/styles/typography.h"

namespace divuzez {

namespace {

// Holds bare pointers, so the strings must outlive the look.
struct ButtonLook {
    const char* background;
    const char* border;
    const char* text;
};

struct ButtonPalette {
    ButtonLook normal;
    ButtonLook hover;
    ButtonLook pressed;
    ButtonLook disabled;
};

// Sets border-color without a width or line style; those stay as the base rule gives them.
QString look_rule(const QString& selector, const ButtonLook& look) {
    return QStringLiteral("%1 { background-color: %2; border-color: %3; color: %4; }\n")
        .arg(selector, look.background, look.border, look.text);
}

QString button_style(const QString& selector, const ButtonPalette& palette) {
    // Each arg() call fills the lowest marker left, so the calls must keep the order of the
    // numbers. The last one fills three at once: border into %7, background into %8, text into %9.
    QString sheet =
        selector + QStringLiteral(" {"
                                  " font-family: %1; font-size: %2px; font-weight: %3;"
                                  " border-radius: %4px; padding: %5px %6px;"
                                  " border: 1px solid %7; background-color: %8; color: %9;"
                                  " text-align: center; min-width: 80px; }\n")
                       .arg(installed_font_families(Typography::FONT_FAMILY_PRIMARY))
                       .arg(Typography::FONT_SIZE_SM)
                       .arg(Typography::FONT_WEIGHT_MEDIUM)
                       .arg(BorderRadius::MD)
                       .arg(Spacing::BASE)
                       .arg(Spacing::LG)
                       .arg(palette.normal.border, palette.normal.background, palette.normal.text);
    // Where rules are equally specific the later one wins. A button held down under the pointer
    // matches both :hover and :pressed, so the pressed rule has to follow the hover rule.
    sheet += look_rule(selector + QStringLiteral(":hover"), palette.hover);
    sheet += look_rule(selector + QStringLiteral(":pressed"), palette.pressed);
    sheet += look_rule(selector + QStringLiteral(":disabled"), palette.disabled);
    return sheet;
}

} // namespace

// Border and background share one colour in each state, so no outline shows.
QString ButtonStyles::get_primary_button_style(const QString& selector) {
    return button_style(selector,
                        {
                            {Colors::PRIMARY, Colors::PRIMARY, Colors::TEXT_LIGHT},
                            {Colors::PRIMARY_HOVER, Colors::PRIMARY_HOVER, Colors::TEXT_LIGHT},
                            {Colors::PRIMARY_ACTIVE, Colors::PRIMARY_ACTIVE, Colors::TEXT_LIGHT},
                            {Colors::GRAY_400, Colors::GRAY_400, Colors::TEXT_MUTED},
                        });
}

// The border differs from the background here, which gives the button a visible outline.
QString ButtonStyles::get_secondary_button_style(const QString& selector) {
    return button_style(selector,
                        {
                            {Colors::GRAY_100, Colors::BORDER_MEDIUM, Colors::TEXT_PRIMARY},
                            {Colors::GRAY_200, Colors::BORDER_DARK, Colors::TEXT_PRIMARY},
                            {Colors::GRAY_300, Colors::BORDER_DARK, Colors::TEXT_PRIMARY},
                            {Colors::GRAY_200, Colors::BORDER_LIGHT, Colors::TEXT_MUTED},
                        });
}

QString ButtonStyles::get_danger_button_style(const QString& selector) {
    const ButtonLook normal{Colors::ERROR, Colors::ERROR, Colors::TEXT_LIGHT};
    const ButtonLook hover{Colors::ERROR_HOVER, Colors::ERROR_HOVER, Colors::TEXT_LIGHT};
    // The order is normal, hover, pressed, disabled; the pressed state takes the hover look.
    return button_style(selector, {normal, hover, hover, normal});
}

} // namespace divuzez
