#pragma once

// Shared set-up of the fuzz targets: silent logs (a reader logs every file it
// refuses, which would drown the fuzzer's own output) and a private scratch
// folder for the readers that take a file rather than text.

#include "core/support/json_io.h"
#include "core/support/logger.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace divuzez::fuzz {

inline void quiet_logs() {
    set_root_level(spdlog::level::off);
    root_sink()->set_sinks({});
}

// A temporary folder for the whole run, also used as HOME so that nothing a
// reader creates lands in the real home folder.
inline QString scratch_dir() {
    static QTemporaryDir dir(QDir::tempPath() + "/divuzez-fuzz-XXXXXX");
    static const bool home_set = [] {
        qputenv("HOME", QFile::encodeName(dir.path()));
        return true;
    }();
    (void)home_set;
    return dir.path();
}

inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

inline bool write_bytes(const QString& path, const std::uint8_t* data, std::size_t size) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) ==
               static_cast<qint64>(size);
}

// Writes a value back in both text modes and reads the result again, the way
// a load followed by a save and another load would.
inline void write_and_read_back(const Json& value) {
    json_io::parse(json_io::dump(value, json_io::TextMode::AsciiEscaped));
    json_io::parse(json_io::dump(value, json_io::TextMode::Utf8));
}

} // namespace divuzez::fuzz
