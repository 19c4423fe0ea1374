#include "cli/commands.h"

#include <cstdio>

namespace divuzez::cli {

int run_layout(const QStringList&) {
    std::fputs("divuzez-cli: layout is not available yet\n", stderr);
    return EXIT_USAGE;
}

} // namespace divuzez::cli
