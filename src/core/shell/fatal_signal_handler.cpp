#include "core/shell/fatal_signal_handler.h"

#include "core/shell/crash_report.h"

#include <QDateTime>
#include <QFile>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace divuzez {

namespace {

struct FatalSignal {
    int number;
    const char* kind;
    const char* message;
};

constexpr FatalSignal FATAL_SIGNALS[] = {
    {SIGSEGV, "SIGSEGV", "Segmentation fault"},
    {SIGABRT, "SIGABRT", "Aborted"},
    {SIGBUS, "SIGBUS", "Bus error"},
    {SIGFPE, "SIGFPE", "Floating-point exception"},
    {SIGILL, "SIGILL", "Illegal instruction"},
};

// Text built without allocating: appends that do not fit are cut short.
template <std::size_t Capacity> class FixedText {
public:
    void append(const char* text) {
        while (*text && size_ + 1 < Capacity)
            buffer_[size_++] = *text++;
        buffer_[size_] = '\0';
    }
    // `value` in decimal, padded with zeros to `width` digits.
    void append_number(long long value, int width) {
        char digits[24];
        int count = 0;
        unsigned long long rest = value < 0 ? 0ULL - value : value;
        do {
            digits[count++] = static_cast<char>('0' + rest % 10);
            rest /= 10;
        } while (rest != 0 && count < 20);
        while (count < width && count < 20)
            digits[count++] = '0';
        if (value < 0)
            digits[count++] = '-';
        char reversed[24];
        for (int i = 0; i < count; ++i)
            reversed[i] = digits[count - 1 - i];
        reversed[count] = '\0';
        append(reversed);
    }
    void clear() {
        size_ = 0;
        buffer_[0] = '\0';
    }
    const char* c_str() const { return buffer_; }
    std::size_t size() const { return size_; }
    bool full() const { return size_ + 1 >= Capacity; }

private:
    char buffer_[Capacity] = {};
    std::size_t size_ = 0;
};

// Everything about a report that is known before the crash.
struct PreparedReport {
    FixedText<4096> path_prefix; // "<crash_dir>/crash_"
    FixedText<128> title;        // "Divuzez Crash Report\nTimestamp: "
    FixedText<512> environment;  // runtime, platform and separator lines
    long utc_offset_seconds = 0;
};

PreparedReport prepared;
std::atomic_flag handling = ATOMIC_FLAG_INIT;

// An alternate stack, so that a stack overflow can still be reported.
alignas(16) char alternate_stack[64 * 1024];

void write_all(int fd, const char* text, std::size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, text, size);
        if (written <= 0)
            return;
        text += written;
        size -= static_cast<std::size_t>(written);
    }
}

void write_text(int fd, const char* text) {
    write_all(fd, text, std::strlen(text));
}

struct LocalTime {
    long long year;
    int month, day, hour, minute, second;
    long microsecond;
};

// The local time from the clock and the offset prepared at install time;
// the day count since 1970-01-01 becomes a Gregorian date by whole eras of
// 400 years, each starting on the 1st of March.
LocalTime local_time_now() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const long long seconds = static_cast<long long>(now.tv_sec) + prepared.utc_offset_seconds;
    long long days = seconds / 86400;
    long long of_day = seconds % 86400;
    if (of_day < 0) {
        of_day += 86400;
        --days;
    }
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long day_of_era = days - era * 146097;
    const long long year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const long long day_of_year =
        day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const long long shifted_month = (5 * day_of_year + 2) / 153;
    const int day = static_cast<int>(day_of_year - (153 * shifted_month + 2) / 5 + 1);
    const int month = static_cast<int>(shifted_month < 10 ? shifted_month + 3 : shifted_month - 9);
    const long long year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
    return {year,
            month,
            day,
            static_cast<int>(of_day / 3600),
            static_cast<int>(of_day % 3600 / 60),
            static_cast<int>(of_day % 60),
            now.tv_nsec / 1000};
}

void write_report(int fd, const FatalSignal& signal, const LocalTime& time) {
    FixedText<256> text;
    text.append(prepared.title.c_str());
    text.append_number(time.year, 4);
    text.append("-");
    text.append_number(time.month, 2);
    text.append("-");
    text.append_number(time.day, 2);
    text.append("T");
    text.append_number(time.hour, 2);
    text.append(":");
    text.append_number(time.minute, 2);
    text.append(":");
    text.append_number(time.second, 2);
    text.append(".");
    text.append_number(time.microsecond, 6);
    text.append("\n");
    write_all(fd, text.c_str(), text.size());
    write_text(fd, prepared.environment.c_str());

    text.clear();
    text.append(signal.kind);
    text.append(": ");
    text.append(signal.message);
    text.append("\n");
    text.append(CALL_STACK_HEADING);
    text.append("\n");
    write_all(fd, text.c_str(), text.size());

    constexpr int max_frames = 64;
    void* frames[max_frames];
    const int count = backtrace(frames, max_frames);
    // Frame 0 is this function; the signal's own frame follows and stays, as
    // it marks where the program was interrupted.
    for (int i = 1; i < count; ++i) {
        write_text(fd, CALL_STACK_INDENT);
        backtrace_symbols_fd(&frames[i], 1, fd);
    }
}

void report_fatal_signal(const FatalSignal& signal) {
    const LocalTime time = local_time_now();
    FixedText<4200> path;
    path.append(prepared.path_prefix.c_str());
    path.append_number(time.year, 4);
    path.append_number(time.month, 2);
    path.append_number(time.day, 2);
    path.append("_");
    path.append_number(time.hour, 2);
    path.append_number(time.minute, 2);
    path.append_number(time.second, 2);
    path.append(".log");

    FixedText<128> note;
    note.append("Fatal signal ");
    note.append(signal.kind);
    note.append(" (");
    note.append(signal.message);
    note.append("); ");
    write_all(STDERR_FILENO, note.c_str(), note.size());

    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        write_text(STDERR_FILENO, "the crash report could not be written, so here it is:\n");
        write_report(STDERR_FILENO, signal, time);
        return;
    }
    write_report(fd, signal, time);
    close(fd);
    write_text(STDERR_FILENO, "crash report written to ");
    write_all(STDERR_FILENO, path.c_str(), path.size());
    write_text(STDERR_FILENO, "\n");
}

extern "C" void on_fatal_signal(int number) {
    // Only the first fatal signal is reported: a second one (another thread,
    // or a fault while reporting) goes straight to the default action.
    if (!handling.test_and_set()) {
        for (const FatalSignal& signal : FATAL_SIGNALS) {
            if (signal.number == number)
                report_fatal_signal(signal);
        }
    }
    // The handler was installed with SA_RESETHAND, so the default action is
    // back in place; this ends the process with the same signal. A signal
    // raised by a faulting instruction repeats on return in any case.
    std::signal(number, SIG_DFL);
    raise(number);
}

} // namespace

bool install_fatal_signal_handlers(const QString& crash_dir, QString* error) {
    const QByteArray folder = QFile::encodeName(crash_dir);
    if (folder.size() + 64 >= 4096) {
        if (error)
            *error = QStringLiteral("crash report folder path too long: ") + crash_dir;
        return false;
    }
    prepared.path_prefix.clear();
    prepared.path_prefix.append(folder.constData());
    prepared.path_prefix.append("/crash_");
    prepared.title.clear();
    prepared.title.append((crash_report_title() + '\n').toUtf8().constData());
    prepared.title.append(CRASH_TIMESTAMP_LABEL);
    prepared.environment.clear();
    prepared.environment.append(crash_report_environment().toUtf8().constData());
    prepared.utc_offset_seconds = QDateTime::currentDateTime().offsetFromUtc();

    // The first call of backtrace() loads the unwinder, which allocates; do
    // it now rather than inside the handler.
    void* warm_up[1];
    backtrace(warm_up, 1);

    // Without the alternate stack (it belongs to the installing thread) the
    // handlers still run on the thread's own stack.
    stack_t stack{};
    stack.ss_sp = alternate_stack;
    stack.ss_size = sizeof(alternate_stack);
    sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_handler = on_fatal_signal;
    action.sa_flags = SA_RESETHAND | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (const FatalSignal& signal : FATAL_SIGNALS) {
        if (sigaction(signal.number, &action, nullptr) != 0) {
            if (error)
                *error = QStringLiteral("cannot handle %1: %2")
                             .arg(QString::fromLatin1(signal.kind),
                                  QString::fromLocal8Bit(strerror(errno)));
            return false;
        }
    }
    return true;
}

} // namespace divuzez
