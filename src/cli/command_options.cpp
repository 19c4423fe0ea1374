/*
 * Works from one declared syntax to produce both a command's help text and its parsed arguments,
 * so the two agree on names and values. The constructor parses and checks the number of positional
 * arguments; the accessors find options through declared() and check their values only when a
 * command asks for them. Mistakes of the user leave through refuse() as a usage error, while
 * asking for an undeclared option is a std::logic_error. The object keeps a reference to the
 * syntax, which must outlive it.
 */
#include "cli/command_options.h"

#include "cli/commands.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace divuzez::cli {

namespace {

// Every command offers it; the help lists it last.
const OptionSyntax HELP_OPTION{
    {QStringLiteral("h"), QStringLiteral("help")}, {}, QStringLiteral("show this help")};

// One letter gets one hyphen, longer names get two: {"o", "output"} with the value "FILE" gives "
// -o, --output FILE".
QString option_label(const OptionSyntax& option) {
    QStringList names;
    for (const QString& name : option.names)
        names << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
    QString label = QStringLiteral("  ") + names.join(QStringLiteral(", "));
    if (!option.value.isEmpty())
        label += ' ' + option.value;
    return label;
}

// One row of the help: the label, then the help lines from `column` on; a
// label too wide for the column keeps two spaces before its first line.
void add_row(QString& out, const QString& label, const QString& help, int column) {
    const QStringList lines = help.split('\n');
    // With column 24 a label of 22 characters is padded to 24. One of 23 gets its two spaces
    // instead, and its first help line starts one place further right than the others.
    out += label.size() + 2 <= column ? label.leftJustified(column) : label + QStringLiteral("  ");
    out += lines.first() + '\n';
    for (qsizetype i = 1; i < lines.size(); ++i)
        out += QString(column, ' ') + lines[i] + '\n';
}

// Always throws, so code after a failed check needs no else branch and can rely on the check
// having passed.
[[noreturn]] void refuse(const QString& message) {
    throw CommandError{EXIT_USAGE, message};
}

bool in_range(double number, const NumberRange& range) {
    if (!std::isfinite(number))
        return false;
    return range.positive ? number > 0.0 : number >= range.min && number <= range.max;
}

QString range_words(const NumberRange& range) {
    QString words = range.positive
                        ? QStringLiteral("a positive number")
                        : QStringLiteral("a number from %1 to %2")
                              .arg(QString::number(range.min), QString::number(range.max));
    if (!range.unit.isEmpty())
        words += QStringLiteral(" of ") + range.unit;
    return words;
}

} // namespace

QString help_text(const CommandSyntax& syntax) {
    QString out = syntax.usage + '\n' + syntax.about + '\n';
    for (const ArgumentSyntax& argument : syntax.arguments)
        add_row(out, argument.name, argument.help, syntax.help_column);
    for (const OptionSyntax& option : syntax.options)
        add_row(out, option_label(option), option.help, syntax.help_column);
    add_row(out, option_label(HELP_OPTION), HELP_OPTION.help, syntax.help_column);
    return out + '\n' + syntax.notes;
}

CommandOptions::CommandOptions(const CommandSyntax& syntax, const QStringList& args)
    : syntax_(syntax) {
    // Asking for help wins, also beside a mistake in the other arguments.
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        // The parser has not run at this point, so no argument or option can be read; callers test
        // help_asked() first.
        help_asked_ = true;
        return;
    }
    // Without this mode -zone would be read as the separate flags z, o, n and e.
    parser_.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // An empty value name makes the option a flag that takes no value.
    for (const OptionSyntax& option : syntax.options)
        parser_.addOption(QCommandLineOption(option.names, QString(), option.value));
    parser_.addOption(QCommandLineOption(HELP_OPTION.names));
    // parse() treats the first entry as the program name and skips it, so one is put in front. It
    // returns on errors, where process() would end the program.
    if (!parser_.parse(QStringList{QStringLiteral("divuzez-cli")} + args))
        refuse(parser_.errorText());
    // Catches -help, which the search through the raw arguments does not look for.
    if (parser_.isSet(HELP_OPTION.names.last())) {
        help_asked_ = true;
        return;
    }
    arguments_ = parser_.positionalArguments();
    const qsizetype declared = qsizetype(syntax.arguments.size());
    // The number given is also the index of the first one missing: with none given, index 0 names
    // the first declared argument.
    if (arguments_.size() < declared)
        refuse(QStringLiteral("missing %1 (see --help)")
                   .arg(syntax.arguments[arguments_.size()].name));
    if (arguments_.size() > declared)
        refuse(QStringLiteral("unexpected argument '%1' (see --help)").arg(arguments_[declared]));
}

bool CommandOptions::is_set(const QString& option) const {
    // Any alias may be asked for, since the parser treats all names of one option alike.
    return parser_.isSet(declared(option).names.last());
}

QString CommandOptions::value(const QString& option) const {
    return parser_.value(declared(option).names.last());
}

QString CommandOptions::required_value(const QString& option) const {
    const QString given = value(option);
    if (given.isEmpty())
        refuse(QStringLiteral("--%1 %2 is required").arg(option, declared(option).value));
    return given;
}

double CommandOptions::number(const QString& option, double fallback,
                              const NumberRange& range) const {
    // The fallback is returned without a range check.
    if (!is_set(option))
        return fallback;
    // `ok` turns false for empty text and for trailing letters, as in "12ft".
    bool ok = false;
    const double number = value(option).toDouble(&ok);
    if (!ok || !in_range(number, range))
        refuse(QStringLiteral("--%1 must be %2").arg(option, range_words(range)));
    return number;
}

QString CommandOptions::one_of(const QString& option, const QStringList& values) const {
    if (!is_set(option))
        return values.first();
    const QString given = value(option);
    if (!values.contains(given)) {
        // The last value is joined by "or" and the rest by commas, so two values read "A or B".
        const QString choices = values.first(values.size() - 1).join(QStringLiteral(", ")) +
                                QStringLiteral(" or ") + values.last();
        refuse(QStringLiteral("--%1 must be %2").arg(option, choices));
    }
    return given;
}

void CommandOptions::needs(const QString& option, const QString& needed) const {
    if (is_set(option) && !is_set(needed))
        refuse(QStringLiteral("--%1 only goes with --%2").arg(option, needed));
}

// An unknown name here is a mistake in the command's code, not in the user's input, so it is not a
// CommandError; run_command reports it as an unexpected failure with EXIT_FAILED.
const OptionSyntax& CommandOptions::declared(const QString& option) const {
    const auto found =
        std::find_if(syntax_.options.begin(), syntax_.options.end(),
                     [&](const OptionSyntax& o) { return o.names.contains(option); });
    if (found == syntax_.options.end())
        throw std::logic_error("option --" + option.toStdString() + " is not declared");
    return *found;
}

} // namespace divuzez::cli
