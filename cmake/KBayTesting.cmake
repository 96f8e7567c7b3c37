# kbay_add_test(NAME <test class> SOURCES <files...> LIBS <targets...> LABELS <labels...>
#               [TIMEOUT <seconds>] [GUI] [QT_LEAK_STACKS] [ALONE] [PROGRAM <name>]
#               [INCLUDES <dirs...>] [DEFINITIONS <NAME=value...>] [DEPENDS <targets...>]
#               [WRAPPER <command...>])
# Adds one ctest test per QtTest class; every test carries the label of its area
# so that `ctest -L transport` runs one area. GUI tests are started under
# xvfb-run by scripts/test and take its X server; the others get the offscreen
# platform. Each runs through tests/support/own-environment.
#
# The test classes of one folder are compiled into one program, tests_<folder>
# (tests/devicelib/mouse -> tests_devicelib_mouse), as a unity build: the files
# parse the Qt and program headers once per batch and the program links once.
# ctest runs it once per class (`<program> <class>`, see tests/support/TestMain.h),
# so each class still has its own process, label and time-out. A class in a
# folder program registers with KBAY_TEST_MAIN and its siblings instead of
# QTEST_MAIN. The folder program sees the folder's headers and takes the union of its classes' LIBS, INCLUDES
# and DEFINITIONS; a definition that two classes give different values is an
# error. The subfolders of a folder in KBAY_TEST_PROGRAM_FOLDERS (set in
# tests/CMakeLists.txt) compile into that folder's program.
# PROGRAM puts a class into a second program of its folder,
# tests_<folder>_<name>, for classes that must not share the folder program's
# resources. ALONE builds a class as a program of its own, for a class with its
# own main() or one that needs its own output folder or starts itself again.
# WRAPPER runs the class's program through a command (the program and its
# arguments follow it), e.g. the script that gives it a network namespace.
#
# The libraries a test links are shared (the program, the device library, the
# simulator, the platform layer and the program's resources) and the shared test
# helpers come from KBayTestSupport, so a program compiles only its own files.
# A program that links the GUI's library also gets KBayMakerServicesOffline
# (tests/support/MakerServicesOffline.cpp): the maker's web services point at a
# loopback port that refuses, unless a test names a stand-in of its own.
#
# Under the sanitizers every test's leak check leaves out what Qt's GUI libraries
# keep until the process ends (the offscreen screen, paint engines, picture
# caches). QT_LEAK_STACKS marks the tests that run Qt Quick pages: their leak
# check also leaves out the objects that Qt's GUI and Quick libraries allocate
# themselves for the scene (tests/app/integration/lsan-qt-quick.supp). Stacks
# are walked by frame pointers, a quarter of the time that a full unwinding of
# every allocation costs: Qt's own allocations then name only Qt's functions,
# the program's name the program's.
if(KBAY_SANITIZE)
    set(lsan_gui ${PROJECT_SOURCE_DIR}/tests/app/integration/lsan-qt-gui.supp)
    set(lsan_quick ${PROJECT_SOURCE_DIR}/tests/app/integration/lsan-qt-quick.supp)
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${lsan_gui} ${lsan_quick})
    file(READ ${lsan_gui} gui_suppressions)
    file(READ ${lsan_quick} quick_suppressions)
    set(KBAY_LSAN_QUICK_SUPPRESSIONS ${PROJECT_BINARY_DIR}/lsan-qt-quick-pages.supp)
    file(WRITE ${KBAY_LSAN_QUICK_SUPPRESSIONS} "${gui_suppressions}${quick_suppressions}")
endif()
set(KBAY_TEST_UNITY_BATCH 8 CACHE STRING "Test files compiled together in one translation unit of a folder's test program")

function(kbay_add_test)
    cmake_parse_arguments(T "GUI;QT_LEAK_STACKS;ALONE" "NAME;TIMEOUT;PROGRAM"
        "SOURCES;LIBS;LABELS;INCLUDES;DEFINITIONS;DEPENDS;WRAPPER" ${ARGN})
    # Every test runs in an environment of its own (tests/support/own-environment):
    # a fresh home with its XDG folders, no session bus or sound server of the
    # caller's, and its display platform: the offscreen one, or the X server of
    # xvfb-run for a GUI test, whatever QT_QPA_PLATFORM the caller exported.
    set(own_environment ${PROJECT_SOURCE_DIR}/tests/support/own-environment)
    if(T_ALONE)
        set(target ${T_NAME})
        add_executable(${target} ${T_SOURCES})
        add_test(NAME ${T_NAME} COMMAND ${own_environment} $<TARGET_FILE:${target}>)
    else()
        file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_LIST_DIR})
        foreach(program_folder ${KBAY_TEST_PROGRAM_FOLDERS})
            if(folder MATCHES "^${program_folder}/")
                set(folder ${program_folder})
            endif()
        endforeach()
        string(REPLACE "/" "_" target "tests_${folder}")
        if(T_PROGRAM)
            string(APPEND target "_${T_PROGRAM}")
        endif()
        if(NOT TARGET ${target})
            add_executable(${target})
            target_link_libraries(${target} PRIVATE KBayTestMain)
            set_target_properties(${target} PROPERTIES
                UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${KBAY_TEST_UNITY_BATCH})
        endif()
        target_sources(${target} PRIVATE ${T_SOURCES})
        list(APPEND T_INCLUDES ${CMAKE_CURRENT_LIST_DIR})
        add_test(NAME ${T_NAME} COMMAND ${own_environment} ${T_WRAPPER} $<TARGET_FILE:${target}> ${T_NAME})
    endif()
    target_link_libraries(${target} PRIVATE Qt5::Test ${T_LIBS})
    set_property(GLOBAL APPEND PROPERTY KBAY_TEST_PROGRAMS ${target})
    # A program of the GUI's library reaches none of the maker's web services.
    get_property(offline TARGET ${target} PROPERTY KBAY_SERVICES_OFFLINE)
    if(NOT offline AND TARGET KBayMakerServicesOffline
       AND T_LIBS MATCHES "(^|;)(KBayApp|KBayTestSupport|KBayShot)(;|$)")
        target_link_libraries(${target} PRIVATE KBayMakerServicesOffline)
        set_property(TARGET ${target} PROPERTY KBAY_SERVICES_OFFLINE ON)
    endif()
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support ${T_INCLUDES})
    foreach(definition ${T_DEFINITIONS})
        string(REGEX REPLACE "=.*" "" name "${definition}")
        get_property(given TARGET ${target} PROPERTY KBAY_DEFINITION_${name})
        if("${given}" STREQUAL "")
            set_property(TARGET ${target} PROPERTY KBAY_DEFINITION_${name} "${definition}")
            target_compile_definitions(${target} PRIVATE "${definition}")
        elseif(NOT "${given}" STREQUAL "${definition}")
            message(FATAL_ERROR "${T_NAME} defines ${definition}, but ${target} already has ${given}")
        endif()
    endforeach()
    if(T_DEPENDS)
        add_dependencies(${target} ${T_DEPENDS})
    endif()
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    set(env "QT_QPA_PLATFORM=offscreen")
    if(T_GUI)
        set(env "QT_QPA_PLATFORM=xcb")
    endif()
    if(T_WRAPPER)
        # The namespace wrapper ends the program a little before ctest would,
        # so a hanging program still leaves its stack in the log.
        math(EXPR wrapper_timeout "${T_TIMEOUT} - 10")
        list(APPEND env "KBAY_WRAPPER_TIMEOUT=${wrapper_timeout}")
    endif()
    if(KBAY_SANITIZE)
        if(T_QT_LEAK_STACKS)
            # The pages draw with Qt Quick's software renderer; the offscreen
            # screen is told to leave out GLX, whose Mesa driver keeps a buffer
            # and is unloaded before the leak check, leaving it no name.
            list(APPEND env "LSAN_OPTIONS=suppressions=${KBAY_LSAN_QUICK_SUPPRESSIONS}" "QT_QPA_OFFSCREEN_NO_GLX=1")
            if(T_GUI)
                # On the X server the same holds for the xcb platform's GLX integration.
                list(APPEND env "QT_XCB_GL_INTEGRATION=none")
            endif()
        else()
            list(APPEND env "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/app/integration/lsan-qt-gui.supp")
        endif()
    endif()
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT}
        ENVIRONMENT "${env}")
endfunction()

# The Qt modules a target links, directly or through the libraries it links.
function(kbay_qt_modules_of target result)
    set(seen "")
    set(queue ${target})
    set(modules "")
    while(queue)
        list(POP_FRONT queue item)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
        if(item IN_LIST seen OR NOT TARGET ${item})
            continue()
        endif()
        list(APPEND seen ${item})
        if(item MATCHES "^Qt5::(.*)$")
            list(APPEND modules ${CMAKE_MATCH_1})
        endif()
        get_target_property(type ${item} TYPE)
        set(links "")
        if(NOT type STREQUAL "INTERFACE_LIBRARY" AND NOT item MATCHES "::")
            get_target_property(links ${item} LINK_LIBRARIES)
        endif()
        get_target_property(interface_links ${item} INTERFACE_LINK_LIBRARIES)
        foreach(link ${links} ${interface_links})
            if(link AND NOT link MATCHES "-NOTFOUND$")
                list(APPEND queue ${link})
            endif()
        endforeach()
    endwhile()
    set(${result} ${modules} PARENT_SCOPE)
endfunction()

# The test programs parse QtTest, and with it all of QtCore, once per build
# instead of once per translation unit: each program reuses the precompiled
# <QtTest> of the programs that link the same Qt modules that QtTest's headers
# look at (Gui, Widgets, Network), so that the header sees the same macros
# (KBAY_PRECOMPILE_HEADERS, see the top CMakeLists.txt).
function(kbay_precompile_test_headers)
    if(NOT KBAY_PRECOMPILE_HEADERS)
        return()
    endif()
    get_property(programs GLOBAL PROPERTY KBAY_TEST_PROGRAMS)
    list(REMOVE_DUPLICATES programs)
    foreach(program ${programs})
        kbay_qt_modules_of(${program} modules)
        set(flavor core)
        set(flavor_libs Qt5::Test)
        foreach(module Gui Widgets Network)
            if(module IN_LIST modules)
                string(TOLOWER ${module} name)
                string(APPEND flavor _${name})
                list(APPEND flavor_libs Qt5::${module})
            endif()
        endforeach()
        set(headers kbay_test_headers_${flavor})
        if(NOT TARGET ${headers})
            add_executable(${headers} EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/tests/support/PrecompiledQtTest.cpp)
            set_target_properties(${headers} PROPERTIES AUTOMOC OFF)
            target_link_libraries(${headers} PRIVATE ${flavor_libs})
            target_precompile_headers(${headers} PRIVATE <QtTest>)
        endif()
        target_precompile_headers(${program} REUSE_FROM ${headers})
    endforeach()
endfunction()

# kbay_test_translation(<target> <.ts file> <output dir>)
# Compiles a test's translation with Qt's lrelease into <output dir>/<name>.qm,
# made by the custom target <target> that the tests using it depend on.
function(kbay_test_translation target ts_file qm_dir)
    if(NOT KBAY_LRELEASE)
        get_target_property(qmake Qt5::qmake IMPORTED_LOCATION)
        get_filename_component(qt_bin ${qmake} DIRECTORY)
        find_program(KBAY_LRELEASE lrelease HINTS ${qt_bin} NO_DEFAULT_PATH)
    endif()
    get_filename_component(name ${ts_file} NAME_WE)
    set(qm ${qm_dir}/${name}.qm)
    add_custom_command(OUTPUT ${qm}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${qm_dir}
        COMMAND ${KBAY_LRELEASE} -silent ${ts_file} -qm ${qm}
        DEPENDS ${ts_file})
    add_custom_target(${target} DEPENDS ${qm})
endfunction()
