/*
 * Connects a ReportGenerator to the application's dialogs through callbacks: one asks for the
 * target file, the other, set only with a parent, shows errors.
 */
#include "ui/reports/report_generator_factory.h"

#include "core/reports/pdf_printer_process.h"
#include "ui/dialogs/alert_dialog.h"
#include "ui/dialogs/file_chooser.h"

#include <QPointer>
#include <QWidget>

namespace divuzez {

std::unique_ptr<ReportGenerator> make_report_generator(QWidget* parent, const Storage* storage) {
    auto generator = std::make_unique<ReportGenerator>(storage, helper_pdf_formatter_factory());
    // The callbacks can outlive the parent widget; the guarded pointer then yields null instead of
    // a dangling address.
    const QPointer<QWidget> owner(parent);
    generator->set_file_chooser(
        [owner](const ReportFileRequest& request) -> std::optional<QString> {
            const QString chosen = FileChooser::get_save_file_name(
                owner.data(), request.title, request.suggested_path, request.filters);
            // An empty name means no file was chosen, which the generator receives as nullopt.
            if (chosen.isEmpty())
                return std::nullopt;
            return chosen;
        });
    if (parent) {
        generator->set_error_notifier([owner](const QString& title, const QString& message) {
            AlertDialog::show_error(owner.data(), title, message);
        });
    }
    return generator;
}

} // namespace divuzez
