# Precompiled headers: the toolkit, JSON and logging headers nearly every file
# includes are parsed once per set instead of once per file. Project headers
# stay out, so editing one never rebuilds the world.
# -DDIVUZEZ_PRECOMPILED_HEADERS=OFF builds without them (to see that every file
# includes what it uses).
#
# A precompiled header fits only compiles with the flags and definitions it was
# made with (CMake adds -Winvalid-pch, so GCC warns, and the CI build fails,
# when one does not). Those differ with what a target links: every Qt module
# brings its QT_<MODULE>_LIB definition, and QtTest's headers even include
# other modules' helpers when they see one. So a set (core, ui, core_tests,
# ui_tests) is split by each target's compile signature, its definitions,
# options and standard with everything its links pass on, once every link is
# known (at the end of configuring): the first target of each part compiles
# the headers and the others of that part reuse them (REUSE_FROM). A part of
# fewer than two translation units gets none, since there parsing the headers
# once is all a precompiled header could save.
include(DivuzezIncludeLayers) # divuzez_collect_targets
option(DIVUZEZ_PRECOMPILED_HEADERS "Precompile the toolkit, JSON and logging headers" ON)

# ccache caches a compile that uses a precompiled header only when it may
# skip hashing the header's macros and time stamps (it still hashes the
# precompiled header itself). A precompiled header embeds its build folder,
# so compiles that use one never hit what another build folder left behind.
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

# Asks for the precompiled headers of `set` (core, ui, core_tests, ui_tests)
# for `target`; they are handed out at the end of configuring.
function(divuzez_precompile_headers target set)
    if(NOT DIVUZEZ_PRECOMPILED_HEADERS)
        return()
    endif()
    if(NOT DEFINED DIVUZEZ_PCH_${set})
        message(FATAL_ERROR "No precompiled header set \"${set}\" (for ${target})")
    endif()
    set_target_properties(${target} PROPERTIES DIVUZEZ_PCH_SET ${set})
    set_property(GLOBAL APPEND PROPERTY DIVUZEZ_PCH_REQUESTS ${target})
endfunction()

# Appends the entries of a `property` value to the list `list_var`, each
# labelled with what it sets, so that a definition counts the same whether the
# target sets it or a link passes it on (COMPILE_DEFINITIONS and
# INTERFACE_COMPILE_DEFINITIONS both give "definition:...").
function(divuzez_signature_entries property value list_var)
    if(NOT value)
        return()
    endif()
    string(REGEX REPLACE "^INTERFACE_" "" label ${property})
    string(TOLOWER ${label} label)
    list(TRANSFORM value PREPEND "${label}:")
    set(${list_var} ${${list_var}} ${value} PARENT_SCOPE)
endfunction()

# Everything that goes into the flags and definitions `target` compiles its
# sources with, as a sorted list of the unevaluated entries: its own
# properties and its folder's definitions, and the interface properties of
# every target its links reach, directly or through other targets' interface
# links. Generator expressions stay as written, so two targets with the same
# list compile alike; a link that is only a generator expression counts by
# its text.
function(divuzez_compile_signature target out_var)
    set(signature)
    foreach(property COMPILE_DEFINITIONS COMPILE_OPTIONS COMPILE_FLAGS COMPILE_FEATURES
                     POSITION_INDEPENDENT_CODE CXX_STANDARD CXX_EXTENSIONS)
        get_target_property(value ${target} ${property})
        divuzez_signature_entries(${property} "${value}" signature)
    endforeach()
    # Position-independent code is -fPIE in a program and -fPIC in a
    # library, and a shared library or a program exporting its symbols is
    # compiled with its export definition.
    get_target_property(type ${target} TYPE)
    list(APPEND signature "type:${type}")
    get_target_property(exports ${target} ENABLE_EXPORTS)
    if(type MATCHES "^(SHARED|MODULE)_LIBRARY$" OR (type STREQUAL "EXECUTABLE" AND exports))
        get_target_property(symbol ${target} DEFINE_SYMBOL)
        if(NOT symbol)
            string(MAKE_C_IDENTIFIER "${target}_EXPORTS" symbol)
        endif()
        list(APPEND signature "compile_definitions:${symbol}")
    endif()
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_property(value DIRECTORY ${source_dir} PROPERTY COMPILE_DEFINITIONS)
    divuzez_signature_entries(COMPILE_DEFINITIONS "${value}" signature)

    get_target_property(queue ${target} LINK_LIBRARIES)
    set(seen)
    while(queue)
        list(POP_FRONT queue link)
        if(link IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${link})
        # A link-only dependency passes on no compile requirements.
        if(link MATCHES "^\\$<LINK_ONLY:")
            continue()
        endif()
        if(NOT TARGET ${link})
            if(link MATCHES "\\$<")
                list(APPEND signature "LINK=${link}")
            endif()
            continue()
        endif()
        foreach(property INTERFACE_COMPILE_DEFINITIONS INTERFACE_COMPILE_OPTIONS
                         INTERFACE_COMPILE_FEATURES INTERFACE_POSITION_INDEPENDENT_CODE)
            get_target_property(value ${link} ${property})
            divuzez_signature_entries(${property} "${value}" signature)
        endforeach()
        get_target_property(links ${link} INTERFACE_LINK_LIBRARIES)
        if(links)
            list(APPEND queue ${links})
        endif()
    endwhile()
    list(REMOVE_DUPLICATES signature)
    list(SORT signature)
    set(${out_var} "${signature}" PARENT_SCOPE)
endfunction()

# The C++ sources of `target` that would use a precompiled header. A source
# with flags of its own must skip it (SKIP_PRECOMPILE_HEADERS), as a
# precompiled header does not fit it; configuring stops if one does not.
function(divuzez_precompiled_sources target out_var)
    get_target_property(sources ${target} SOURCES)
    set(count 0)
    foreach(source IN LISTS sources)
        if(NOT source MATCHES "\\.cpp$")
            continue()
        endif()
        get_source_file_property(skip ${source} TARGET_DIRECTORY ${target} SKIP_PRECOMPILE_HEADERS)
        if(skip)
            continue()
        endif()
        foreach(property COMPILE_DEFINITIONS COMPILE_OPTIONS COMPILE_FLAGS)
            get_source_file_property(own ${source} TARGET_DIRECTORY ${target} ${property})
            if(own)
                message(FATAL_ERROR "${source} of ${target} has ${property} of its own "
                                    "(${own}); give it SKIP_PRECOMPILE_HEADERS, since the "
                                    "target's precompiled header does not fit it")
            endif()
        endforeach()
        math(EXPR count "${count} + 1")
    endforeach()
    set(${out_var} ${count} PARENT_SCOPE)
endfunction()

# Hands out the precompiled headers asked for: one per set and compile
# signature, reused by every other target of that set and signature.
function(divuzez_assign_precompiled_headers)
    get_property(requests GLOBAL PROPERTY DIVUZEZ_PCH_REQUESTS)
    set(parts)
    foreach(target IN LISTS requests)
        get_target_property(set ${target} DIVUZEZ_PCH_SET)
        divuzez_compile_signature(${target} signature)
        string(SHA1 part "${set};${signature}")
        if(NOT part IN_LIST parts)
            list(APPEND parts ${part})
            set(part_set_${part} ${set})
            set(part_sources_${part} 0)
        endif()
        list(APPEND part_targets_${part} ${target})
        divuzez_precompiled_sources(${target} count)
        math(EXPR part_sources_${part} "${part_sources_${part}} + ${count}")
    endforeach()
    foreach(part IN LISTS parts)
        if(part_sources_${part} LESS 2)
            continue()
        endif()
        list(POP_FRONT part_targets_${part} host)
        target_precompile_headers(${host} PRIVATE ${DIVUZEZ_PCH_${part_set_${part}}})
        foreach(target IN LISTS part_targets_${part})
            target_precompile_headers(${target} REUSE_FROM ${host})
        endforeach()
    endforeach()
    divuzez_check_precompiled_header_reuse()
endfunction()

# Stops configuring when any target reuses the precompiled header of a target
# whose compile signature differs, whoever set up the reuse: such a build
# would fail only later, on -Winvalid-pch, or silently parse every header.
function(divuzez_check_precompiled_header_reuse)
    divuzez_collect_targets(${PROJECT_SOURCE_DIR} targets)
    foreach(target IN LISTS targets)
        get_target_property(host ${target} PRECOMPILE_HEADERS_REUSE_FROM)
        if(NOT host)
            continue()
        endif()
        divuzez_compile_signature(${target} mine)
        divuzez_compile_signature(${host} theirs)
        if(NOT mine STREQUAL theirs)
            set(only_mine ${mine})
            list(REMOVE_ITEM only_mine ${theirs})
            set(only_theirs ${theirs})
            list(REMOVE_ITEM only_theirs ${mine})
            foreach(side only_mine only_theirs)
                if(NOT ${side})
                    set(${side} "(nothing)")
                endif()
            endforeach()
            list(JOIN only_mine "\n    " only_mine)
            list(JOIN only_theirs "\n    " only_theirs)
            message(FATAL_ERROR
                    "${target} reuses the precompiled header of ${host}, but they compile "
                    "with different flags or definitions.\n  Only ${target}:\n    ${only_mine}\n"
                    "  Only ${host}:\n    ${only_theirs}")
        endif()
    endforeach()
endfunction()

# Runs once every target and link is known: at the end of the top folder.
cmake_language(DEFER CALL divuzez_assign_precompiled_headers)
