# Precompiled headers: the toolkit, JSON and logging headers nearly every file
# includes are parsed once per set instead of once per file. The first target
# of a set compiles them; every later target of the set reuses that target's
# precompiled header (REUSE_FROM), which works because the targets of a set
# are compiled with the same flags. CMake adds -Winvalid-pch, so GCC warns
# (and the CI build fails) when one stops fitting. Project headers stay out,
# so editing one never rebuilds the world. -DDIVUZEZ_PRECOMPILED_HEADERS=OFF
# builds without them (to see that every file includes what it uses).

# Off by default: a set is shared only while its targets are compiled with the
# same definitions, and targets that link different Qt modules (Qt PDF comes
# with the floor-plan library, Qt Print Support with the zones page) do not
# meet that, which -Winvalid-pch turns into a failed CI build. Sets keyed by
# the modules a target links would bring them back. (With ccache they would
# not pay anyway: a precompiled header embeds its build folder, so compiles
# that use one never hit what another build folder left in the cache.)
option(DIVUZEZ_PRECOMPILED_HEADERS "Precompile the toolkit, JSON and logging headers" OFF)

# ccache caches a compile that uses a precompiled header only when it may
# skip hashing the header's macros and time stamps (it still hashes the
# precompiled header itself).
if(DIVUZEZ_PRECOMPILED_HEADERS)
    foreach(lang C CXX)
        if(CMAKE_${lang}_COMPILER_LAUNCHER MATCHES "ccache")
            set(CMAKE_${lang}_COMPILER_LAUNCHER
                ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros
                ${CMAKE_${lang}_COMPILER_LAUNCHER})
        endif()
    endforeach()
endif()

set(DIVUZEZ_PCH_core
    <algorithm> <cmath> <functional> <map> <memory> <optional> <string> <utility> <vector>
    <QColor> <QDateTime> <QDir> <QFile> <QFileInfo> <QImage> <QList> <QObject> <QPainter>
    <QPointF> <QRectF> <QString> <QStringList>
    <nlohmann/json.hpp> <fmt/format.h> <spdlog/spdlog.h>)
set(DIVUZEZ_PCH_ui ${DIVUZEZ_PCH_core}
    <QApplication> <QComboBox> <QDialog> <QFrame> <QHBoxLayout> <QLabel> <QLineEdit> <QMenu>
    <QMouseEvent> <QPushButton> <QScrollArea> <QTabWidget> <QTimer> <QTreeWidget>
    <QVBoxLayout> <QWidget>)
set(DIVUZEZ_PCH_test_extra <QSignalSpy> <QTemporaryDir> <QTest>)
set(DIVUZEZ_PCH_core_tests ${DIVUZEZ_PCH_core} ${DIVUZEZ_PCH_test_extra})
set(DIVUZEZ_PCH_ui_tests ${DIVUZEZ_PCH_ui} ${DIVUZEZ_PCH_test_extra})

# Gives `target` the precompiled headers of `set` (core, ui, core_tests, ui_tests).
function(divuzez_precompile_headers target set)
    if(NOT DIVUZEZ_PRECOMPILED_HEADERS)
        return()
    endif()
    get_property(host GLOBAL PROPERTY DIVUZEZ_PCH_HOST_${set})
    if(host)
        target_precompile_headers(${target} REUSE_FROM ${host})
    else()
        target_precompile_headers(${target} PRIVATE ${DIVUZEZ_PCH_${set}})
        set_property(GLOBAL PROPERTY DIVUZEZ_PCH_HOST_${set} ${target})
    endif()
endfunction()
