#pragma once

#include "core/reports/report_generator.h"

#include <memory>

class QWidget;

namespace divuzez {

class Storage;

// A generator for the application window: every format including PDF, the
// target file chosen in the platform's save-file dialog over `parent`, and,
// when there is a parent, unexpected failures shown in an error dialog.
std::unique_ptr<ReportGenerator> make_report_generator(QWidget* parent, const Storage* storage);

} // namespace divuzez
