// The manual pages are written by hand; these tests keep them in step with
// the programs. Every command and option that divuzez-cli's help lists has
// its entry in the page (in the section of its command), the page documents
// none that the program lacks, and the exit codes are those the commands use.

#include "cli/commands.h"
#include "support/test_env.h"

#include <QProcess>
#include <QRegularExpression>

namespace {

QString man_source(const QString& name) {
    return QStringLiteral(DIVUZEZ_MAN_DIR "/") + name;
}

// The page as plain text: roff's escaped hyphens made plain and its font
// changes removed, so that options read as they are typed.
QString man_text(const QString& name) {
    QFile file(man_source(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QStringLiteral("\\-"), QStringLiteral("-"));
    text.remove(QRegularExpression(QStringLiteral(R"(\\f[BIRP])")));
    return text;
}

// Subsections (".SS name") of the section ".SH heading", by name; the text
// before the first subsection is under the empty name.
QMap<QString, QString> subsections(const QString& page, const QString& heading) {
    QMap<QString, QString> result;
    bool inside = false;
    QString current;
    for (const QString& line : page.split('\n')) {
        if (line.startsWith(QStringLiteral(".SH "))) {
            inside = line.mid(4).remove('"') == heading;
            continue;
        }
        if (!inside)
            continue;
        if (line.startsWith(QStringLiteral(".SS ")))
            current = line.mid(4).trimmed();
        else
            result[current] += line + '\n';
    }
    return result;
}

// The options named in `text`: words starting with one or two hyphens.
QStringList options_in(const QString& text) {
    static const QRegularExpression option(QStringLiteral(R"((?:^|[\s\[(|,/])(--?[a-z][a-z-]*))"));
    QStringList found;
    for (auto it = option.globalMatch(text); it.hasNext();)
        found << it.next().captured(1);
    found.removeDuplicates();
    found.sort();
    return found;
}

QString cli_output(const QStringList& args) {
    QProcess process;
    process.start(QCoreApplication::applicationDirPath() + "/divuzez-cli", args);
    if (!process.waitForFinished(60000) || process.exitCode() != divuzez::cli::EXIT_OK)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The commands of the top-level help: the lines of its "Commands:" block.
QStringList help_commands(const QString& help) {
    const QString block = help.section(QStringLiteral("Commands:\n"), 1).section("\n\n", 0, 0);
    QStringList commands;
    for (const QString& line : block.split('\n'))
        commands << line.trimmed().section(' ', 0, 0);
    commands.sort();
    return commands;
}

} // namespace

class TestManualPages : public QObject {
    Q_OBJECT
private slots:
    void cli_page_lists_every_command() {
        const QString help = cli_output({"--help"});
        QVERIFY2(!help.isEmpty(), "divuzez-cli --help failed");
        QStringList documented = subsections(man_text("divuzez-cli.1"), "COMMANDS").keys();
        documented.removeAll(QString());
        QCOMPARE(documented, help_commands(help));
    }

    void cli_page_documents_each_commands_options_data() {
        QTest::addColumn<QString>("command");
        for (const QString& command : help_commands(cli_output({"--help"})))
            QTest::newRow(qPrintable(command)) << command;
    }
    void cli_page_documents_each_commands_options() {
        QFETCH(QString, command);
        const QString help = cli_output({command, "--help"});
        QVERIFY2(!help.isEmpty(), qPrintable("divuzez-cli " + command + " --help failed"));
        const QString section = subsections(man_text("divuzez-cli.1"), "COMMANDS").value(command);
        QCOMPARE(options_in(section).join(' '), options_in(help).join(' '));
    }

    void cli_page_documents_the_exit_codes() {
        const QString section = subsections(man_text("divuzez-cli.1"), "EXIT STATUS").value({});
        QStringList codes;
        static const QRegularExpression code(QStringLiteral(R"(^\.B (\d+)$)"),
                                             QRegularExpression::MultilineOption);
        for (auto it = code.globalMatch(section); it.hasNext();)
            codes << it.next().captured(1);
        using namespace divuzez::cli;
        QCOMPARE(codes, (QStringList{QString::number(EXIT_OK), QString::number(EXIT_FAILED),
                                     QString::number(EXIT_USAGE)}));
    }

    // groff's warnings catch a misspelt macro or escape that would otherwise
    // print as text or vanish from the page.
    void pages_format_without_warnings_data() {
        QTest::addColumn<QString>("page");
        QTest::newRow("divuzez") << "divuzez.1";
        QTest::newRow("divuzez-cli") << "divuzez-cli.1";
    }
    void pages_format_without_warnings() {
        QFETCH(QString, page);
        QProcess groff;
        groff.start("groff", {"-man", "-Tutf8", "-ww", "-z", man_source(page)});
        QVERIFY2(groff.waitForFinished(60000), "groff (groff-base) is needed");
        QCOMPARE(groff.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(groff.readAllStandardError()), QString());
    }
};

DZ_TEST_MAIN(TestManualPages)
#include "tst_manual_pages.moc"
