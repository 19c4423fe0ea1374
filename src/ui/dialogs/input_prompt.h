#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;
class QColor;

namespace divuzez {

// The platform's small input dialogs (a number, a text, a choice, a colour),
// run through DialogResponder so that scripted handlers can answer them. Each
// returns nullopt when the user cancels.
class InputPrompt {
public:
    static std::optional<double> get_double(QWidget* parent, const QString& title,
                                            const QString& label, double value, double minimum,
                                            double maximum, int decimals);
    static std::optional<int> get_int(QWidget* parent, const QString& title, const QString& label,
                                      int value, int minimum, int maximum);
    static std::optional<QString> get_text(QWidget* parent, const QString& title,
                                           const QString& label, const QString& text = {});
    // A choice among `items` (not editable), starting on `current`.
    static std::optional<QString> get_item(QWidget* parent, const QString& title,
                                           const QString& label, const QStringList& items,
                                           int current = 0);
    // A colour dialog with an alpha channel; nullopt when cancelled or invalid.
    static std::optional<QColor> get_color(QWidget* parent, const QString& title,
                                           const QColor& initial);
};

} // namespace divuzez
