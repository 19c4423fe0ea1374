#include "cli/commands.h"

#include <cstdio>

namespace divuzez::cli {

int run_report(const QStringList&) {
    std::fputs("divuzez-cli: report is not available yet\n", stderr);
    return EXIT_USAGE;
}

int run_validate(const QStringList&) {
    std::fputs("divuzez-cli: validate is not available yet\n", stderr);
    return EXIT_USAGE;
}

} // namespace divuzez::cli
