# The mouse parameter page: its manager on a simulated mouse entered through the
# program's own rows and data pipeline, with the desktop's pointer settings on
# the fake; the page's layout choice in QML.
kbay_add_test(NAME tst_MsParameterManager
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_MsParameterManager.cpp ${CMAKE_CURRENT_LIST_DIR}/ParameterRig.h
            ${PROJECT_SOURCE_DIR}/app/devices/DeviceProfile.qrc
    LIBS KBayApp ZorviSim ZorviPlatform LABELS mousepages)
set_target_properties(tst_MsParameterManager PROPERTIES AUTORCC ON)
target_include_directories(tst_MsParameterManager PRIVATE ${CMAKE_CURRENT_LIST_DIR})

# The page's QML, with the program's controls and the page's resources compiled in.
kbay_add_test(NAME tst_MouseParameterQml SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_MouseParameterQml.cpp
    ${PROJECT_SOURCE_DIR}/app/qml/qml.qrc ${PROJECT_SOURCE_DIR}/app/qml/Mouse/Parameter/parameter.qrc
    LIBS Qt5::QuickTest Qt5::Quick Qt5::QuickControls2 LABELS mousepages)
set_target_properties(tst_MouseParameterQml PROPERTIES AUTORCC ON)
target_compile_definitions(tst_MouseParameterQml PRIVATE
    QUICK_TEST_SOURCE_FILE="${CMAKE_CURRENT_LIST_DIR}/qml/tst_ParameterPage.qml")

# The screenshot program of the parameter page (not a test): shot_MouseParameter <folder> [light|dark].
file(GLOB_RECURSE shot_parameter_resources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/app/*.qrc)
add_executable(shot_MouseParameter ${CMAKE_CURRENT_LIST_DIR}/shot_MouseParameter.cpp ${shot_parameter_resources})
set_target_properties(shot_MouseParameter PROPERTIES AUTORCC ON)
target_link_libraries(shot_MouseParameter PRIVATE KBayApp ZorviSim)
target_compile_definitions(shot_MouseParameter PRIVATE
    KBAY_DEMO_SCENARIO="${PROJECT_SOURCE_DIR}/sim/scenarios/demo.json")

# Under the sanitizers the leak check leaves out what Qt's GUI keeps until the
# process ends (the offscreen screen and the like).
if(CMAKE_CXX_FLAGS MATCHES "sanitize=address")
    foreach(t tst_MsParameterManager tst_MouseParameterQml)
        set_property(TEST ${t} APPEND PROPERTY ENVIRONMENT
            "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:fast_unwind_on_malloc=0:malloc_context_size=16"
            "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/app/integration/lsan-qt-gui.supp")
    endforeach()
endif()
