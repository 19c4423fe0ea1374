// A program that installs the application's crash handling for the folder
// given as its first argument and then dies the way its second argument says:
// "segfault" (a write through a null pointer), "abort", or "throw" (an
// exception that nothing catches).

#include "ui/shell/crash_handler.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace {

// Kept out of line so that the call stack of the report names it. Left
// out of the sanitisers' checks so that, in a sanitised build too, the write
// reaches the processor and raises a real segmentation fault.
[[gnu::noinline, gnu::no_sanitize_address, gnu::no_sanitize_undefined]] void write_through_null() {
    // Both the pointer and its target are volatile, so that the compiler
    // neither sees the null (and puts a trap instruction in place of the
    // write) nor drops the write.
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    divuzez::setup_error_handling(QString::fromLocal8Bit(argv[1]));
    if (std::strcmp(argv[2], "segfault") == 0)
        write_through_null();
    else if (std::strcmp(argv[2], "abort") == 0)
        std::abort();
    else if (std::strcmp(argv[2], "throw") == 0)
        throw std::runtime_error("escaped");
    return 3;
}
