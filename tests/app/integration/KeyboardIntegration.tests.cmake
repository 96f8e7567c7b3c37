# A keyboard in the program as a user runs it (labels "integration" and
# "keyboard"): built by the construction path that main uses, on the simulated
# keyboard.
file(GLOB_RECURSE keyboard_integration_resources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/app/*.qrc)
kbay_add_test(NAME tst_RunningKeyboard TIMEOUT 300
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_RunningKeyboard.cpp ${CMAKE_CURRENT_LIST_DIR}/ProgramRig.h
            ${CMAKE_CURRENT_LIST_DIR}/IntegrationClock.h ${CMAKE_CURRENT_LIST_DIR}/IntegrationClock.cpp
            ${keyboard_integration_resources}
    LIBS KBayApp ZorviSim ZorviPlatform LABELS integration keyboard keyboard-family)
set_target_properties(tst_RunningKeyboard PROPERTIES AUTORCC ON)
target_include_directories(tst_RunningKeyboard PRIVATE ${CMAKE_CURRENT_LIST_DIR})
set_property(TEST tst_RunningKeyboard APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")
# Under the sanitizers the leak check leaves out what Qt's GUI and QML libraries
# keep until the process ends; full stacks let it tell those from the program's own.
if(CMAKE_CXX_FLAGS MATCHES "sanitize=address")
    set_property(TEST tst_RunningKeyboard APPEND PROPERTY ENVIRONMENT
        "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:fast_unwind_on_malloc=0:malloc_context_size=16"
        "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan-qt-gui.supp")
endif()
