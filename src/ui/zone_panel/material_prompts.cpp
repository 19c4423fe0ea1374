/*
 * Chooses a short series of prompts from the material type and turns the answers into a quantity
 * and a details text. Cables and conduit are asked for a length, which goes into the details while
 * the quantity stays 1; other materials are asked for a count. The first prompt decides whether
 * anything is returned at all, whereas the later choices go through choose(), which replaces a
 * cancelled answer with a fallback. All prompts are asked one after another on the parent widget.
 */
#include "ui/zone_panel/material_prompts.h"

#include "core/support/formatting.h"
#include "ui/dialogs/input_prompt.h"
#include "ui/zone_panel/zone_item_editor.h"

#include <QCoreApplication>

namespace divuzez {

namespace {

// Starting values and limits of the length prompts, in feet; each starting value must lie between
// MIN_LENGTH_FT and its maximum.
constexpr double CABLE_LENGTH_FT = 25.0;
constexpr double CABLE_MAX_FT = 10000.0;
constexpr double CONDUIT_LENGTH_FT = 10.0;
constexpr double CONDUIT_MAX_FT = 1000.0;
constexpr double MIN_LENGTH_FT = 0.1;

// Free functions have no QObject::tr(), so this supplies one under a fixed context. Translations
// are found only under that same context name.
QString tr(const char* text) {
    return QCoreApplication::translate("MaterialPrompts", text);
}

std::optional<double> ask_length(QWidget* parent, const QString& title, double initial,
                                 double maximum) {
    return InputPrompt::get_double(parent, title, tr("Enter length in feet:"), initial,
                                   MIN_LENGTH_FT, maximum, 1);
}

// The prompt starts at 1 and accepts 1 up to the limit shared with the zone item editors, so a
// count of zero cannot be entered.
std::optional<int> ask_quantity(QWidget* parent, const QString& title, const QString& label) {
    return InputPrompt::get_int(parent, title, label, 1, 1, ZoneItemEditor::MAX_QUANTITY);
}

// A choice whose cancellation gives `fallback`.
QString choose(QWidget* parent, const QString& title, const QString& label,
               const QStringList& items, const QString& fallback) {
    // indexOf() gives -1 for a fallback that is not in the list, such as an empty one, and max()
    // turns that into 0. So "12 AWG" preselects index 1, while an empty fallback preselects the
    // first item yet still returns empty text on cancel.
    const int current = std::max(0, static_cast<int>(items.indexOf(fallback)));
    return InputPrompt::get_item(parent, title, label, items, current).value_or(fallback);
}

// "25.0 ft": the shortest form of the length, always with a decimal digit.
QString length_text(double feet) {
    return QString::fromStdString(format::shortest_real(feet)) + QStringLiteral(" ft");
}

// Accepting both starting values gives quantity 1 and "25.0 ft / 12 AWG". Cancelling the gauge
// gives the same text, since 12 AWG is also the fallback.
std::optional<MaterialDetails> speaker_cable(QWidget* parent) {
    const std::optional<double> length =
        ask_length(parent, tr("Speaker Cable Length"), CABLE_LENGTH_FT, CABLE_MAX_FT);
    if (!length) {
        return std::nullopt;
    }
    const QString gauge =
        choose(parent, tr("Speaker Cable Gauge"), tr("Select wire gauge:"),
               {QStringLiteral("10 AWG"), QStringLiteral("12 AWG"), QStringLiteral("14 AWG"),
                QStringLiteral("16 AWG"), QStringLiteral("18 AWG")},
               QStringLiteral("12 AWG"));
    return MaterialDetails{1, length_text(*length) + QStringLiteral(" / ") + gauge};
}

// Shared by signal cable, CAT cable and conduit, which differ only in title, starting length and
// maximum. The details hold the length alone.
std::optional<MaterialDetails> cable(QWidget* parent, const QString& material_type, double initial,
                                     double maximum) {
    const std::optional<double> length =
        ask_length(parent, tr("%1 Length").arg(material_type), initial, maximum);
    if (!length) {
        return std::nullopt;
    }
    return MaterialDetails{1, length_text(*length)};
}

// Asks for count, gang size and connector in that order. Cancelling the count gives up the
// material; cancelling the gang size keeps "Single Gang" and still goes on to the connector.
std::optional<MaterialDetails> wall_plate(QWidget* parent) {
    const std::optional<int> quantity =
        ask_quantity(parent, tr("Wall Plate Quantity"), tr("How many wall plates?"));
    if (!quantity) {
        return std::nullopt;
    }
    QString details = choose(parent, tr("Wall Plate Gang"), tr("Select gang size:"),
                             {QStringLiteral("Single Gang"), QStringLiteral("Double Gang"),
                              QStringLiteral("Triple Gang"), QStringLiteral("Blank")},
                             QStringLiteral("Single Gang"));
    const QString connector =
        choose(parent, tr("Wall Plate Connectors"), tr("Select connector type:"),
               {QStringLiteral("XLR"), QStringLiteral("TRS 1/4\""), QStringLiteral("TRS 3.5mm"),
                QStringLiteral("Speakon"), QStringLiteral("RJ45"), QStringLiteral("HDMI"),
                QStringLiteral("VGA"), QStringLiteral("USB"), QStringLiteral("Combo XLR/TRS"),
                QStringLiteral("Blank Insert"), QStringLiteral("Mixed")},
               QString());
    // A cancelled connector leaves the gang size alone, without a dangling separator: "Double
    // Gang" instead of "Double Gang / XLR".
    if (!connector.isEmpty()) {
        details += QStringLiteral(" / ") + connector;
    }
    return MaterialDetails{*quantity, details};
}

// A counted material followed by a choice of its kind (empty when cancelled).
std::optional<MaterialDetails>
counted_with_kind(QWidget* parent, const QString& quantity_title, const QString& quantity_label,
                  const QString& kind_title, const QString& kind_label, const QStringList& kinds) {
    const std::optional<int> quantity = ask_quantity(parent, quantity_title, quantity_label);
    if (!quantity) {
        return std::nullopt;
    }
    return MaterialDetails{*quantity, choose(parent, kind_title, kind_label, kinds, QString())};
}

} // namespace

// Types are compared with their exact untranslated names, which must match
// MaterialManager::MATERIAL_TYPES. A renamed entry would silently drop to the plain count at the
// end.
std::optional<MaterialDetails> ask_material_details(QWidget* parent, const QString& material_type) {
    if (material_type == QLatin1String("Speaker Cable")) {
        return speaker_cable(parent);
    }
    if (material_type == QLatin1String("Signal Cable") ||
        material_type == QLatin1String("CAT Cable")) {
        return cable(parent, material_type, CABLE_LENGTH_FT, CABLE_MAX_FT);
    }
    // Conduit uses the cable questions with its own range, starting at 10 ft and ending at 1000
    // ft.
    if (material_type == QLatin1String("Conduit")) {
        return cable(parent, material_type, CONDUIT_LENGTH_FT, CONDUIT_MAX_FT);
    }
    if (material_type == QLatin1String("Wall Plate")) {
        return wall_plate(parent);
    }
    if (material_type == QLatin1String("Mounting Bracket")) {
        return counted_with_kind(parent, tr("Bracket Quantity"), tr("How many brackets?"),
                                 tr("Bracket Type"), tr("Select bracket type:"),
                                 {QStringLiteral("Wall"), QStringLiteral("Ceiling"),
                                  QStringLiteral("Pole"), QStringLiteral("Truss"),
                                  QStringLiteral("Custom")});
    }
    if (material_type == QLatin1String("Connector")) {
        return counted_with_kind(parent, tr("Connector Quantity"), tr("How many connectors?"),
                                 tr("Connector Type"), tr("Select connector type:"),
                                 {QStringLiteral("XLR"), QStringLiteral("TRS"),
                                  QStringLiteral("Speakon"), QStringLiteral("Terminal Block"),
                                  QStringLiteral("Custom")});
    }
    // Types without questions of their own, such as "Junction Box" and typed custom names, end up
    // here and get a count with empty details.
    const std::optional<int> quantity =
        ask_quantity(parent, tr("Material Quantity"), tr("How many %1s?").arg(material_type));
    if (!quantity) {
        return std::nullopt;
    }
    return MaterialDetails{*quantity, QString()};
}

} // namespace divuzez
