# The program as a user runs it (label "integration"): built by the construction
# path that main uses, with its own threads and main view, on simulated devices.
# The program's resources (pages, pictures, device profiles) are compiled in.
file(GLOB_RECURSE integration_resources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/app/*.qrc)
kbay_add_test(NAME tst_RunningProgram TIMEOUT 300
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_RunningProgram.cpp ${CMAKE_CURRENT_LIST_DIR}/ProgramRig.h
            ${CMAKE_CURRENT_LIST_DIR}/IntegrationClock.h ${CMAKE_CURRENT_LIST_DIR}/IntegrationClock.cpp
            ${integration_resources}
    LIBS KBayApp ZorviSim ZorviPlatform LABELS integration)
set_target_properties(tst_RunningProgram PROPERTIES AUTORCC ON)
target_include_directories(tst_RunningProgram PRIVATE ${CMAKE_CURRENT_LIST_DIR})
# Offscreen windows have no OpenGL: the main view renders in software.
set_property(TEST tst_RunningProgram APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")
# Under the sanitizers the leak check leaves out what Qt's GUI and QML libraries
# keep until the process ends; full stacks let it tell those from the program's own.
if(CMAKE_CXX_FLAGS MATCHES "sanitize=address")
    set_property(TEST tst_RunningProgram APPEND PROPERTY ENVIRONMENT
        "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:fast_unwind_on_malloc=0:malloc_context_size=16"
        "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan-qt-gui.supp")
endif()
