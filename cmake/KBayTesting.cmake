# kbay_add_test(NAME <name> SOURCES <files...> LIBS <targets...> LABELS <labels...> [GUI])
# One QtTest executable per test; every test carries the label of its area so that
# `ctest -L transport` runs one area. GUI tests are started under xvfb-run by scripts/test.
function(kbay_add_test)
    cmake_parse_arguments(T "GUI" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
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
    # Under the sanitizers the leak check leaves out what Qt's GUI libraries keep
    # until the process ends (the offscreen screen, paint engines, picture caches).
    if(CMAKE_CXX_FLAGS MATCHES "sanitize=address")
        list(APPEND env "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/app/integration/lsan-qt-gui.supp")
    endif()
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT}
        ENVIRONMENT "${env}")
endfunction()
