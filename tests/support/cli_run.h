#pragma once

// Runs the divuzez-cli built beside the test program and collects what it
// printed.

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace divuzez::test {

struct CliRun {
    // -1 when the program did not finish in time or crashed.
    int exit_code = -1;
    QString out;
    QString err;
};

inline QString cli_path() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("divuzez-cli"));
}

// `home`, when given, is the HOME of the run (and so of its library).
inline CliRun run_cli(const QStringList& args, const QString& home = {}) {
    QProcess process;
    if (!home.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home);
        process.setProcessEnvironment(environment);
    }
    process.start(cli_path(), args);
    CliRun run;
    if (!process.waitForFinished(120000))
        return run;
    run.exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

} // namespace divuzez::test
