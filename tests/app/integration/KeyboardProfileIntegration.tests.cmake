# A keyboard's profile in the program as a user runs it (labels "integration" and
# "kbprofile"): built by the construction path that main uses, on the simulated keyboard.
file(GLOB_RECURSE keyboard_profile_resources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/app/*.qrc)
kbay_add_test(NAME tst_RunningKeyboardProfile TIMEOUT 300
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_RunningKeyboardProfile.cpp ${CMAKE_CURRENT_LIST_DIR}/ProgramRig.h
            ${CMAKE_CURRENT_LIST_DIR}/IntegrationClock.h ${CMAKE_CURRENT_LIST_DIR}/IntegrationClock.cpp
            ${keyboard_profile_resources}
    LIBS KBayApp ZorviSim ZorviPlatform LABELS integration kbprofile)
set_target_properties(tst_RunningKeyboardProfile PROPERTIES AUTORCC ON)
target_include_directories(tst_RunningKeyboardProfile PRIVATE ${CMAKE_CURRENT_LIST_DIR})
set_property(TEST tst_RunningKeyboardProfile APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")
if(CMAKE_CXX_FLAGS MATCHES "sanitize=address")
    set_property(TEST tst_RunningKeyboardProfile APPEND PROPERTY ENVIRONMENT
        "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:fast_unwind_on_malloc=0:malloc_context_size=16"
        "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan-qt-gui.supp")
endif()
