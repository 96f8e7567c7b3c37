# kbay_add_test(NAME <name> SOURCES <files...> LIBS <targets...> LABELS <labels...>
#               [TIMEOUT <seconds>] [GUI] [QT_LEAK_STACKS])
# One QtTest executable per test; every test carries the label of its area so that
# `ctest -L transport` runs one area. GUI tests are started under xvfb-run by
# scripts/test; the others get the offscreen platform.
#
# The libraries a test links are shared (the program, the device library, the
# simulator, the platform layer and the program's resources) and the shared test
# helpers come from KBayTestSupport, so a test compiles only its own file.
#
# Under the sanitizers every test's leak check leaves out what Qt's GUI libraries
# keep until the process ends (the offscreen screen, paint engines, picture
# caches). QT_LEAK_STACKS marks the tests that run Qt Quick pages: their leak
# check records full allocation stacks, which it needs to tell what Qt's QML
# engine keeps from the program's own leaks, at a cost in time that the other
# tests do not pay.
function(kbay_add_test)
    cmake_parse_arguments(T "GUI;QT_LEAK_STACKS" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE Qt5::Test ${T_LIBS})
    target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    set(env "QT_QPA_PLATFORM=offscreen")
    if(T_GUI)
        set(env "")
    endif()
    if(KBAY_SANITIZE)
        list(APPEND env "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/app/integration/lsan-qt-gui.supp")
        if(T_QT_LEAK_STACKS)
            list(APPEND env "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:fast_unwind_on_malloc=0:malloc_context_size=16")
        endif()
    endif()
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT}
        ENVIRONMENT "${env}")
endfunction()
