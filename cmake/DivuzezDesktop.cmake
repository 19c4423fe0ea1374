# Desktop integration installed beside the programs: the menu entry, the
# application icon in the hicolor theme's sizes (rendered at build time from
# the one SVG drawing), the AppStream metadata and the manual pages. The
# generated files are collected in ${DIVUZEZ_DESKTOP_BUILD_DIR}, laid out as
# they are installed below the prefix.

set(DIVUZEZ_APP_ID com.dodedoror.Divuzez)
set(DIVUZEZ_DESKTOP_BUILD_DIR ${CMAKE_BINARY_DIR}/desktop)
set(packaging_dir ${PROJECT_SOURCE_DIR}/packaging)

# The application's identity as the program itself states it (version.h), so
# that the metadata cannot disagree with "About" and the logs. The version
# (DIVUZEZ_VERSION_TEXT) comes from the top-level CMakeLists.txt, as the
# program's does.
function(divuzez_identity_text constant out_var)
    file(STRINGS ${PROJECT_SOURCE_DIR}/src/core/shell/version.h line
         REGEX "char ${constant}\\[\\] = \"")
    if(NOT line MATCHES "\"([^\"]+)\"")
        message(FATAL_ERROR "${constant} not found in src/core/shell/version.h")
    endif()
    set(${out_var} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()
divuzez_identity_text(APP_ORGANIZATION DIVUZEZ_ORGANIZATION)
divuzez_identity_text(APP_DOMAIN DIVUZEZ_DOMAIN)

set(DIVUZEZ_DESKTOP_FILE ${packaging_dir}/${DIVUZEZ_APP_ID}.desktop)
set(DIVUZEZ_METAINFO_FILE ${DIVUZEZ_DESKTOP_BUILD_DIR}/metainfo/${DIVUZEZ_APP_ID}.metainfo.xml)
configure_file(${packaging_dir}/${DIVUZEZ_APP_ID}.metainfo.xml.in ${DIVUZEZ_METAINFO_FILE} @ONLY)

add_executable(divuzez_render_icon ${packaging_dir}/render_icon.cpp)
target_link_libraries(divuzez_render_icon PRIVATE Qt6::Gui Qt6::Svg)
set_target_properties(divuzez_render_icon PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

set(icon_svg ${packaging_dir}/${DIVUZEZ_APP_ID}.svg)
set(icon_outputs)
foreach(size 16 22 24 32 48 64 128 256)
    set(png ${DIVUZEZ_DESKTOP_BUILD_DIR}/icons/hicolor/${size}x${size}/apps/${DIVUZEZ_APP_ID}.png)
    add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${DIVUZEZ_DESKTOP_BUILD_DIR}/icons/hicolor/${size}x${size}/apps
        COMMAND divuzez_render_icon ${icon_svg} ${png} ${size}
        DEPENDS divuzez_render_icon ${icon_svg} VERBATIM)
    list(APPEND icon_outputs ${png})
endforeach()

# Manual pages, compressed as Debian installs them.
set(man_outputs)
foreach(page divuzez divuzez-cli)
    set(man ${DIVUZEZ_DESKTOP_BUILD_DIR}/man/man1/${page}.1)
    add_custom_command(OUTPUT ${man}.gz
        COMMAND ${CMAKE_COMMAND} -E copy ${packaging_dir}/man/${page}.1 ${man}
        COMMAND gzip -9nf ${man}
        DEPENDS ${packaging_dir}/man/${page}.1 VERBATIM)
    list(APPEND man_outputs ${man}.gz)
endforeach()

add_custom_target(divuzez_desktop ALL DEPENDS ${icon_outputs} ${man_outputs})

install(FILES ${DIVUZEZ_DESKTOP_FILE} DESTINATION share/applications)
install(FILES ${DIVUZEZ_METAINFO_FILE} DESTINATION share/metainfo)
install(FILES ${icon_svg} DESTINATION share/icons/hicolor/scalable/apps)
install(DIRECTORY ${DIVUZEZ_DESKTOP_BUILD_DIR}/icons ${DIVUZEZ_DESKTOP_BUILD_DIR}/man
    DESTINATION share)
