# The mouse parameter page: its manager on a simulated mouse entered through the
# program's own rows and data pipeline, with the desktop's pointer settings on
# the fake; the page's layout choice in QML.
kbay_add_test(NAME tst_MsParameterManager QT_LEAK_STACKS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_MsParameterManager.cpp ${CMAKE_CURRENT_LIST_DIR}/ParameterRig.h
    LIBS KBayResources KBayApp ZorviSim ZorviPlatform LABELS mousepages)

# The page's QML, with the program's controls and the page's resources linked.
kbay_add_test(NAME tst_MouseParameterQml QT_LEAK_STACKS SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_MouseParameterQml.cpp
    LIBS KBayResources Qt5::QuickTest Qt5::Quick Qt5::QuickControls2 LABELS mousepages
    DEFINITIONS MOUSE_PARAMETER_QML_FILE="${CMAKE_CURRENT_LIST_DIR}/qml/tst_ParameterPage.qml")

# The screenshot program of the parameter page (not a test): shot_MouseParameter <folder> [light|dark].
add_executable(shot_MouseParameter ${CMAKE_CURRENT_LIST_DIR}/shot_MouseParameter.cpp)
target_link_libraries(shot_MouseParameter PRIVATE KBayApp ZorviSim KBayResources)
target_compile_definitions(shot_MouseParameter PRIVATE
    KBAY_DEMO_SCENARIO="${PROJECT_SOURCE_DIR}/sim/scenarios/demo.json")


# The parameter page in the running program on a simulated KX9PRO: its controls
# against the mouse's values.
kbay_add_test(NAME tst_MouseParameterProgram TIMEOUT 300 QT_LEAK_STACKS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_MouseParameterProgram.cpp ${CMAKE_CURRENT_LIST_DIR}/MousePageProgramRig.h
    LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform LABELS pagefaults mousepages
    INCLUDES ${PROJECT_SOURCE_DIR}/tests/app/integration)
set_property(TEST tst_MouseParameterProgram APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")
# The sensor-angle dial drawn by the program on a simulated KX9PRO: its needle
# points at its dot (a grab of the window, on the X server of xvfb-run).
kbay_add_test(NAME tst_SensorAngleDial TIMEOUT 300 QT_LEAK_STACKS GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_SensorAngleDial.cpp ${CMAKE_CURRENT_LIST_DIR}/MousePageProgramRig.h
    LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform LABELS pagefaults mousepages
    INCLUDES ${PROJECT_SOURCE_DIR}/tests/app/integration)
set_property(TEST tst_SensorAngleDial APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")
