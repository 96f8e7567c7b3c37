# The keyboard travel page and the keyboard settings page: their managers on
# simulated keyboards entered through the program's rows and data pipeline, and
# the firmware update of keyboard and receiver against a local https service.
kbay_add_test(NAME tst_KBTravelDistanceManager
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_KBTravelDistanceManager.cpp ${CMAKE_CURRENT_LIST_DIR}/KeyboardRig.h
    LIBS KBayResources KBayApp ZorviSim ZorviPlatform LABELS kbtravel kbpages)

kbay_add_test(NAME tst_KBSetManager
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_KBSetManager.cpp ${CMAKE_CURRENT_LIST_DIR}/KeyboardRig.h
    LIBS KBayResources KBayApp ZorviSim ZorviPlatform LABELS kbsettings kbpages)

kbay_add_test(NAME tst_KBFirmwareUpdate
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_KBFirmwareUpdate.cpp
    LIBS KBayTestSupport KBayApp ZorviPlatform LABELS kbsettings kbpages
    INCLUDES ${PROJECT_SOURCE_DIR}/tests/app/shell ${PROJECT_SOURCE_DIR}/tests/app/devices)

# The travel page's sliders under Qt Quick Test.
kbay_add_test(NAME tst_KeyboardTravelQml SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_KeyboardTravelQml.cpp
    LIBS KBayResources Qt5::QuickTest Qt5::Quick LABELS kbtravel kbpages
    DEFINITIONS KEYBOARD_TRAVEL_QML_DIR="${CMAKE_CURRENT_LIST_DIR}/qmltravel")

# The screenshot program of the travel, calibration and settings pages (not a test):
#   xvfb-run -a build/tests/shot_KbTravel <output folder> [light|dark] [cafe]
add_executable(shot_KbTravel ${CMAKE_CURRENT_LIST_DIR}/shot_KbTravel.cpp)
target_include_directories(shot_KbTravel PRIVATE ${PROJECT_SOURCE_DIR}/tests/app/mouse)
target_link_libraries(shot_KbTravel PRIVATE KBayShot KBayApp ZorviSim ZorviPlatform KBayResources)
target_compile_definitions(shot_KbTravel PRIVATE KBAY_DEMO_SCENARIO="${PROJECT_SOURCE_DIR}/sim/scenarios/demo.json")

# The travel and performance pages in the running program (the construction path
# of main, its main view) on simulated keyboards: what the controls show after
# the user moved them, another key or configuration was picked, or the keyboard
# refused a write.
kbay_add_test(NAME tst_KBTravelPageProgram TIMEOUT 300 QT_LEAK_STACKS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_KBTravelPageProgram.cpp ${CMAKE_CURRENT_LIST_DIR}/AnalogKeyboardProgramRig.h
    LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform LABELS kbtravel kbpages pagefaults
    INCLUDES ${PROJECT_SOURCE_DIR}/tests/app/integration ${PROJECT_SOURCE_DIR}/tests/app/mouse)
set_property(TEST tst_KBTravelPageProgram APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")
kbay_add_test(NAME tst_KBPerformancePageProgram TIMEOUT 300 QT_LEAK_STACKS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_KBPerformancePageProgram.cpp ${CMAKE_CURRENT_LIST_DIR}/AnalogKeyboardProgramRig.h
    LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform LABELS kbpages pagefaults
    INCLUDES ${PROJECT_SOURCE_DIR}/tests/app/integration ${PROJECT_SOURCE_DIR}/tests/app/mouse)
set_property(TEST tst_KBPerformancePageProgram APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")

# The settings page in the running program on a simulated Y700diy-98: the
# controls against the keyboard's values, and the main view's one update notice
# per firmware check against a local https service.
kbay_add_test(NAME tst_KBSettingPageProgram TIMEOUT 300 QT_LEAK_STACKS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_KBSettingPageProgram.cpp ${CMAKE_CURRENT_LIST_DIR}/KeyboardProgramRig.h
    LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform LABELS kbsettings kbpages pagefaults
    INCLUDES ${PROJECT_SOURCE_DIR}/tests/app/integration ${PROJECT_SOURCE_DIR}/tests/app/mouse
             ${PROJECT_SOURCE_DIR}/tests/app/shell)
set_property(TEST tst_KBSettingPageProgram APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")
