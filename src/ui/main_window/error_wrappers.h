#pragma once

// The three wrappers around the main window's operations. Each runs the
// operation, catches any failure, writes "Error in {operation}: {error}" to
// standard output, reacts according to its kind and returns the kind's
// default result:
//   project   -> false, status "{Operation Name} failed", error alert "Project Error"
//   save      -> false, status "Save failed", error alert "Save Error"
//   interface -> a default-constructed result (null), nothing shown
// The status label is the window's child QLabel named "status_label"; it is
// only touched when it exists.

#include <QString>
#include <exception>
#include <type_traits>

class QWidget;

namespace divuzez::error_wrappers {

enum class ErrorKind { Project, Save, Interface };

// Reports one caught failure as described above; never throws.
void report_failure(ErrorKind kind, QWidget* window, const char* operation_name,
                    const QString& error) noexcept;

// "load_project" -> "Load Project".
QString operation_title(const char* operation_name);

template <typename Operation>
auto guarded(ErrorKind kind, QWidget* window, const char* operation_name, Operation&& operation)
    -> decltype(operation()) {
    using Result = decltype(operation());
    try {
        return operation();
    } catch (const std::exception& error) {
        report_failure(kind, window, operation_name, QString::fromUtf8(error.what()));
    } catch (...) {
        report_failure(kind, window, operation_name, QStringLiteral("unknown error"));
    }
    if constexpr (!std::is_void_v<Result>) {
        return Result{};
    }
}

template <typename Operation>
bool handle_project_errors(QWidget* window, const char* operation_name, Operation&& operation) {
    return guarded(ErrorKind::Project, window, operation_name, std::forward<Operation>(operation));
}

template <typename Operation>
bool handle_save_errors(QWidget* window, const char* operation_name, Operation&& operation) {
    return guarded(ErrorKind::Save, window, operation_name, std::forward<Operation>(operation));
}

template <typename Operation>
auto handle_ui_errors(const char* operation_name, Operation&& operation) -> decltype(operation()) {
    return guarded(ErrorKind::Interface, nullptr, operation_name,
                   std::forward<Operation>(operation));
}

} // namespace divuzez::error_wrappers
