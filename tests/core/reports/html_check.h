#pragma once

// Structural check of a generated HTML page with Python's HTML parser: every
// element that is opened is closed in order, nothing is left open, and the
// text outside the style sheet holds no stray "<" or ">".

#include <QProcess>
#include <QStandardPaths>
#include <QString>

namespace divuzez::test {

inline const char* const HTML_BALANCE_SCRIPT =
    "import sys, html.parser\n"
    "VOID = {'meta', 'br', 'img', 'hr', 'link', 'input'}\n"
    "class P(html.parser.HTMLParser):\n"
    "    def __init__(self):\n"
    "        super().__init__(convert_charrefs=False)\n"
    "        self.stack, self.errors = [], []\n"
    "    def handle_starttag(self, tag, attrs):\n"
    "        if tag not in VOID: self.stack.append(tag)\n"
    "    def handle_endtag(self, tag):\n"
    "        if not self.stack or self.stack[-1] != tag:\n"
    "            self.errors.append('unexpected </%s> at %s' % (tag, self.getpos()))\n"
    "        else: self.stack.pop()\n"
    "    def handle_data(self, data):\n"
    "        if self.stack and self.stack[-1] == 'style': return\n"
    "        if '<' in data or '>' in data: self.errors.append('stray markup: ' + data[:40])\n"
    "p = P(); p.feed(sys.stdin.read()); p.close()\n"
    "if p.stack: p.errors.append('left open: %s' % p.stack)\n"
    "print('\\n'.join(p.errors)); sys.exit(1 if p.errors else 0)\n";

// Empty text when the page is well formed, the problems otherwise; "SKIP"
// when no Python interpreter is available.
inline QString html_problems(const QString& html) {
    // The system interpreter starts faster than version-manager shims on PATH.
    QString python =
        QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    if (python.isEmpty())
        python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        return QStringLiteral("SKIP");
    QProcess process;
    process.start(python, {QStringLiteral("-c"), QString::fromLatin1(HTML_BALANCE_SCRIPT)});
    process.write(html.toUtf8());
    process.closeWriteChannel();
    if (!process.waitForFinished(60000))
        return QStringLiteral("python3 did not finish");
    if (process.exitCode() == 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

} // namespace divuzez::test
