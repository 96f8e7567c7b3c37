# A screen station in the program as a user runs it (labels "integration" and
# "station"): built by the construction path that main uses, on the simulated
# station and screen controller.
file(GLOB_RECURSE station_integration_resources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/app/*.qrc)
kbay_add_test(NAME tst_RunningStation TIMEOUT 300
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_RunningStation.cpp ${CMAKE_CURRENT_LIST_DIR}/ProgramRig.h
            ${CMAKE_CURRENT_LIST_DIR}/IntegrationClock.h ${CMAKE_CURRENT_LIST_DIR}/IntegrationClock.cpp
            ${station_integration_resources}
    LIBS KBayApp ZorviSim ZorviPlatform LABELS integration station)
set_target_properties(tst_RunningStation PROPERTIES AUTORCC ON)
target_include_directories(tst_RunningStation PRIVATE ${CMAKE_CURRENT_LIST_DIR})
set_property(TEST tst_RunningStation APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")
if(CMAKE_CXX_FLAGS MATCHES "sanitize=address")
    set_property(TEST tst_RunningStation APPEND PROPERTY ENVIRONMENT
        "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:fast_unwind_on_malloc=0:malloc_context_size=16"
        "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan-qt-gui.supp")
endif()
