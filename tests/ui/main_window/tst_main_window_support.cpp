/*
 * Checks two helpers of the main window without building the real one. WindowContextManager is
 * given a plain widget and has to keep its title in step with the project being set, renamed and
 * cleared. The error wrappers are given callables that throw, and have to turn the exception into
 * a fallback result, plus an alert and a status text for project and save operations, or nothing
 * visible for interface code.
 */
#include "core/persistence/project_document.h"
#include "support/dialog_script.h"
#include "support/test_env.h"
#include "ui/main_window/error_wrappers.h"
#include "ui/main_window/window_context_manager.h"

#include <QLabel>
#include <QMainWindow>
#include <stdexcept>

using namespace divuzez;
using divuzez::test::DialogScript;

namespace {

// Takes JSON and not a string so that a name of the wrong type, such as the number 12, can be
// passed in. The id 5 is checked again by the rename test.
ProjectDocument document_named(const Json& name) {
    return ProjectDocument::from_json({{"id", 5}, {"name", name}}).value();
}

// Being marked noreturn lets a lambda with a declared result type consist of this call alone, with
// no return statement after it.
[[noreturn]] void fail(const char* reason) {
    throw std::runtime_error(reason);
}

} // namespace

class TestMainWindowSupport : public QObject {
    Q_OBJECT

private slots:
    void title_follows_project_data() {
        QTest::addColumn<QString>("name"); // JSON text
        QTest::addColumn<QString>("title");
        QTest::newRow("named") << "\"Atrium\""
                               << "Divuzez - Atrium";
        QTest::newRow("trimmed") << "\"  Atrium  \""
                                 << "Divuzez - Atrium";
        QTest::newRow("empty") << "\"\""
                               << "Divuzez";
        QTest::newRow("blank") << "\"   \""
                               << "Divuzez";
        // Without inner quotes this parses as a JSON number, so the title falls back to the bare
        // program name just as it does for an empty or blank name.
        QTest::newRow("not text") << "12"
                                  << "Divuzez";
    }

    void title_follows_project() {
        QFETCH(QString, name);
        QFETCH(QString, title);
        QWidget window;
        WindowContextManager context(&window);
        QCOMPARE(window.windowTitle(), QStringLiteral("Divuzez"));
        context.set_project_context(document_named(Json::parse(name.toStdString())));
        QCOMPARE(window.windowTitle(), title);
        // Holds for the nameless rows too: a bare title does not mean that no project is loaded.
        QVERIFY(context.is_project_loaded());
        context.clear_project_context();
        QCOMPARE(window.windowTitle(), QStringLiteral("Divuzez"));
        QVERIFY(!context.is_project_loaded());
        QVERIFY(context.get_current_project() == nullptr);
        // The name after clearing is a null string, which is stricter than an empty one.
        QVERIFY(context.get_current_project_name().isNull());
    }

    void rename_updates_title_only_with_a_project() {
        QWidget window;
        WindowContextManager context(&window);
        // With no project set, a rename must neither touch the title nor make the context count as
        // loaded.
        context.update_project_name(QStringLiteral("Ghost"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Divuzez"));
        QVERIFY(!context.is_project_loaded());

        context.set_project_context(document_named("Atrium"));
        context.update_project_name(QStringLiteral("Lobby"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Divuzez - Lobby"));
        QCOMPARE(context.get_current_project_name(), QStringLiteral("Lobby"));
        // The rename changes the name in place: the project set before, with its id 5, is still
        // the current one.
        QCOMPARE(context.get_current_project()->id(), Json(5));
    }

    void project_wrapper_reports_failure() {
        QMainWindow window;
        // The window owns the label. The wrapper is handed nothing but the window, so the object
        // name is what identifies the label to it.
        auto* label = new QLabel(QStringLiteral("Ready"), &window);
        label->setObjectName(QStringLiteral("status_label"));
        DialogScript dialogs;
        dialogs.answer("OK");
        const bool result = error_wrappers::handle_project_errors(&window, "load_project", [] {
            fail("disk on fire");
            // Never reached, but it gives the lambda its bool result; the wrapper's false
            // therefore comes from the failure and not from the callable.
            return true;
        });
        QVERIFY(!result);
        QCOMPARE(label->text(), QStringLiteral("Load Project failed"));
        QCOMPARE(dialogs.titles(), QStringList({"Project Error"}));
        QCOMPARE(dialogs.seen().first().message, QStringLiteral("An error occurred: disk on fire"));
    }

    void save_wrapper_reports_failure() {
        QMainWindow window;
        auto* label = new QLabel(QStringLiteral("Ready"), &window);
        label->setObjectName(QStringLiteral("status_label"));
        DialogScript dialogs;
        dialogs.answer("OK");
        QVERIFY(!error_wrappers::handle_save_errors(&window, "on_save",
                                                    []() -> bool { fail("no space"); }));
        // The save wrapper has a fixed text: "on_save" does not appear as "On Save failed",
        // whereas the project wrapper above builds its text from the operation name.
        QCOMPARE(label->text(), QStringLiteral("Save failed"));
        QCOMPARE(dialogs.titles(), QStringList({"Save Error"}));
        QCOMPARE(dialogs.seen().first().message, QStringLiteral("An error occurred: no space"));
    }

    void wrappers_without_status_label_or_failure() {
        DialogScript dialogs;
        dialogs.answer("OK");
        // No window at all: only the alert.
        QVERIFY(!error_wrappers::handle_project_errors(nullptr, "on_new_project",
                                                       []() -> bool { throw 42; }));
        QCOMPARE(dialogs.titles(), QStringList({"Project Error"}));
        QCOMPARE(dialogs.seen().first().message,
                 QStringLiteral("An error occurred: unknown error"));
        // Results pass through untouched when nothing fails.
        QVERIFY(error_wrappers::handle_project_errors(nullptr, "x", [] { return true; }));
        QCOMPARE(error_wrappers::handle_ui_errors("x", [] { return 7; }), 7);
    }

    void interface_wrapper_is_silent() {
        DialogScript dialogs;
        // A failing callable with a pointer result yields null, so the caller has to check it. The
        // second call below covers a callable that returns nothing.
        QWidget* widget =
            error_wrappers::handle_ui_errors("init_ui", []() -> QWidget* { fail("broken"); });
        QVERIFY(widget == nullptr);
        error_wrappers::handle_ui_errors("on_about", [] { fail("broken"); });
        QVERIFY(dialogs.seen().isEmpty());
    }

    void operation_titles_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("title");
        QTest::newRow("two words") << "load_project"
                                   << "Load Project";
        // The "on_" prefix is treated as a word like the others and is not stripped.
        QTest::newRow("prefix") << "on_new_project"
                                << "On New Project";
        QTest::newRow("one word") << "save"
                                  << "Save";
    }

    void operation_titles() {
        QFETCH(QString, operation);
        QFETCH(QString, title);
        // The temporary byte array lives until the full expression ends, so the pointer stays
        // valid for the call.
        QCOMPARE(error_wrappers::operation_title(operation.toUtf8().constData()), title);
    }
};

DZ_TEST_MAIN(TestMainWindowSupport)
#include "tst_main_window_support.moc"
