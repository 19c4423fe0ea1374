#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <vector>

namespace divuzez::cli {

// An argument a command takes by position, as its help names it ("PROJECT").
struct ArgumentSyntax {
    QString name;
    // The help lines, one per '\n'.
    QString help;
};

// An option a command accepts.
struct OptionSyntax {
    // Its names without hyphens, a one-letter alias first ({"o", "output"}).
    QStringList names;
    // The value it takes as the help shows it ("FILE", "rect|hex"); empty for a flag.
    QString value;
    // The help lines, one per '\n'.
    QString help;
};

// Everything a command's arguments are read and its help is written from.
// The help is `usage`, `about`, a row for every argument and option (with
// "-h, --help" last) and `notes`, a blank line apart; each text ends in '\n'.
struct CommandSyntax {
    QString usage;
    QString about;
    std::vector<ArgumentSyntax> arguments;
    std::vector<OptionSyntax> options;
    QString notes;
    // Where the help lines of the rows start.
    int help_column = 24;
};

// The numbers an option accepts, named in the message that refuses others.
struct NumberRange {
    // Numbers above zero when set, else those from `min` to `max`.
    bool positive = false;
    double min = 0.0;
    double max = 0.0;
    // What the numbers count ("a positive number of feet"); may be empty.
    QString unit;

    static NumberRange between(double min, double max) { return {false, min, max, {}}; }
    static NumberRange positive_number(const QString& unit) { return {true, 0.0, 0.0, unit}; }
};

// The help a command prints for --help.
QString help_text(const CommandSyntax& syntax);

// A command's arguments read against its CommandSyntax. Every refusal throws
// CommandError(EXIT_USAGE) with one line: an unknown option or a missing
// value in the parser's words, a wrong number of arguments as "missing NAME"
// or "unexpected argument 'X'", a value out of those a number or choice
// option takes as "--NAME must be ...".
// Options are also accepted with one hyphen (-zone) and as --name=value; the
// last of a repeated option counts.
class CommandOptions {
public:
    CommandOptions(const CommandSyntax& syntax, const QStringList& args);
    CommandOptions(const CommandOptions&) = delete;
    CommandOptions& operator=(const CommandOptions&) = delete;

    // Whether help was asked for (--help or -h anywhere, or -help); nothing
    // else is then checked.
    bool help_asked() const { return help_asked_; }

    // The positional argument at `index`, in the order the syntax declares them.
    const QString& argument(int index) const { return arguments_.at(index); }

    bool is_set(const QString& option) const;
    // The option's value; empty when it was not given.
    QString value(const QString& option) const;
    // The option's value; refuses a missing or empty one as "--NAME VALUE is required".
    QString required_value(const QString& option) const;
    // The option's value as a number within `range`, or `fallback` when it was not given.
    double number(const QString& option, double fallback, const NumberRange& range) const;
    // The option's value, one of `values` (two or more), or the first of them
    // when it was not given; refuses another as "--NAME must be A, B or C".
    QString one_of(const QString& option, const QStringList& values) const;
    // Refuses `option` given without `needed` as "--OPTION only goes with --NEEDED".
    void needs(const QString& option, const QString& needed) const;

private:
    const OptionSyntax& declared(const QString& option) const;

    const CommandSyntax& syntax_;
    QCommandLineParser parser_;
    QStringList arguments_;
    bool help_asked_ = false;
};

} // namespace divuzez::cli
