# A Nordic-54 mouse in the program as a user runs it (labels "integration" and
# "mousechips"): built by the construction path that main uses, on the simulated
# Nordic-54 mouse.
file(GLOB_RECURSE mousechips_integration_resources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/app/*.qrc)
kbay_add_test(NAME tst_RunningNordic54Mouse TIMEOUT 300
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_RunningNordic54Mouse.cpp ${CMAKE_CURRENT_LIST_DIR}/ProgramRig.h
            ${CMAKE_CURRENT_LIST_DIR}/IntegrationClock.h ${CMAKE_CURRENT_LIST_DIR}/IntegrationClock.cpp
            ${mousechips_integration_resources}
    LIBS KBayApp ZorviSim ZorviPlatform LABELS integration mousechips mousechips-n54)
set_target_properties(tst_RunningNordic54Mouse PROPERTIES AUTORCC ON)
target_include_directories(tst_RunningNordic54Mouse PRIVATE ${CMAKE_CURRENT_LIST_DIR})
set_property(TEST tst_RunningNordic54Mouse APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")

# The NearLink mouse in the running program.
kbay_add_test(NAME tst_RunningNearLinkMouse TIMEOUT 300
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_RunningNearLinkMouse.cpp ${CMAKE_CURRENT_LIST_DIR}/ProgramRig.h
            ${CMAKE_CURRENT_LIST_DIR}/IntegrationClock.h ${CMAKE_CURRENT_LIST_DIR}/IntegrationClock.cpp
            ${mousechips_integration_resources}
    LIBS KBayApp ZorviSim ZorviPlatform LABELS integration mousechips mousechips-cafe-nl)
set_target_properties(tst_RunningNearLinkMouse PROPERTIES AUTORCC ON)
target_include_directories(tst_RunningNearLinkMouse PRIVATE ${CMAKE_CURRENT_LIST_DIR})
set_property(TEST tst_RunningNearLinkMouse APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")

# Under the sanitizers the leak check leaves out what Qt's GUI and QML libraries
# keep until the process ends.
if(CMAKE_CXX_FLAGS MATCHES "sanitize=address")
    foreach(t tst_RunningNordic54Mouse tst_RunningNearLinkMouse)
        set_property(TEST ${t} APPEND PROPERTY ENVIRONMENT
            "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:fast_unwind_on_malloc=0:malloc_context_size=16"
            "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan-qt-gui.supp")
    endforeach()
endif()
