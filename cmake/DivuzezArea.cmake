# Each subsystem folder is its own small library so that a change in one area
# rebuilds and relinks only what depends on it.
#
#   divuzez_area(core geometry DEPS divuzez_core_support)
#
# builds every .cpp of the current folder into `divuzez_<layer>_<name>`.
# A folder without sources yet becomes an interface library.
function(divuzez_area layer name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    set(target divuzez_${layer}_${name})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    file(GLOB resources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
    if(sources)
        add_library(${target} STATIC ${sources} ${headers} ${resources})
        target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${target} PUBLIC ${ARG_DEPS})
        target_compile_definitions(${target} PUBLIC SPDLOG_ACTIVE_LEVEL=SPDLOG_LEVEL_TRACE)
        set_target_properties(${target} PROPERTIES AUTOMOC ON AUTORCC ON)
        if(layer STREQUAL "ui")
            divuzez_precompile_headers(${target} ui)
        else()
            divuzez_precompile_headers(${target} core)
        endif()
    else()
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${target} INTERFACE ${ARG_DEPS})
    endif()
    set_property(GLOBAL APPEND PROPERTY DIVUZEZ_${layer}_AREAS ${target})
    # The folder the area's headers are included from ("ui/editor"), for the
    # include-layer check (cmake/DivuzezIncludeLayers.cmake).
    file(RELATIVE_PATH include_root ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
    set_target_properties(${target} PROPERTIES DIVUZEZ_INCLUDE_ROOT ${include_root})
    set_property(GLOBAL APPEND PROPERTY DIVUZEZ_AREAS ${target})
endfunction()
