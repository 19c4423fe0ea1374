#include "cli/pdf_helper/headless_gui.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <unistd.h>

namespace divuzez::cli {

namespace {

QtMessageHandler default_handler = nullptr;

// The web engine announces at start-up that it runs without a sandbox and
// without hardware graphics, and a session without a runtime folder (a plain
// shell, a container) gets a notice about it; all are expected off-screen and
// would only clutter the tool's own messages.
void quiet_handler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtInfoMsg || type == QtDebugMsg)
        return;
    if (message.startsWith(QLatin1String("WebEngineContext used before")) ||
        message.startsWith(QLatin1String("No suitable graphics backend found")) ||
        message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    default_handler(type, context, message);
}

} // namespace

void prepare_headless_gui() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The web engine refuses to start as the superuser unless its sandbox is off.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    default_handler = qInstallMessageHandler(quiet_handler);
    // The web engine shares its graphics contexts with the application's.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

} // namespace divuzez::cli
