/*
 * Gives style-sheet builders their font constants: family lists as quoted text, and sizes and
 * weights as plain integers whose unit, if any, is written in the rule template.
 */
#pragma once

namespace divuzez {

// Font families, sizes (pixels), weights and line heights of the interface.
struct Typography {
    // Style-sheet font-family lists, most preferred first.
    static constexpr const char* FONT_FAMILY_PRIMARY = "\"Helvetica Neue\", \"Arial\"";
    // The closing `monospace` is a generic family and not a font name, hence no quotes.
    static constexpr const char* FONT_FAMILY_MONO =
        "\"SFMono-Regular\", \"Monaco\", \"Consolas\", \"Liberation Mono\", \"Courier New\", "
        "monospace";

    static constexpr int FONT_SIZE_XS = 10;
    static constexpr int FONT_SIZE_SM = 11;
    static constexpr int FONT_SIZE_BASE = 12;
    static constexpr int FONT_SIZE_MD = 14;
    static constexpr int FONT_SIZE_LG = 16;
    static constexpr int FONT_SIZE_XL = 18;
    static constexpr int FONT_SIZE_XXL = 20;

    static constexpr int FONT_WEIGHT_LIGHT = 300;
    static constexpr int FONT_WEIGHT_NORMAL = 400;
    static constexpr int FONT_WEIGHT_MEDIUM = 500;
    static constexpr int FONT_WEIGHT_SEMIBOLD = 600;
    static constexpr int FONT_WEIGHT_BOLD = 700;

    // Ratios to the font size, not pixels: 1.4 at 12 px gives 16.8 px.
    static constexpr double LINE_HEIGHT_TIGHT = 1.2;
    static constexpr double LINE_HEIGHT_NORMAL = 1.4;
    static constexpr double LINE_HEIGHT_RELAXED = 1.6;
};

} // namespace divuzez
