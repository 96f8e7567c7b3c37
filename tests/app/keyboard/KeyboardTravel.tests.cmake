# The keyboard travel page and the keyboard settings page: their managers on
# simulated keyboards entered through the program's rows and data pipeline, and
# the firmware update of keyboard and receiver against a local https service.
set(kbtravel_resources
    ${PROJECT_SOURCE_DIR}/app/devices/DeviceProfile.qrc
    ${PROJECT_SOURCE_DIR}/app/qml/Controls/kb_controls.qrc
    ${PROJECT_SOURCE_DIR}/app/qml/KeyBoard/keyboard.qrc
    ${PROJECT_SOURCE_DIR}/app/qml/GraphicalEffects/effects.qrc
    ${PROJECT_SOURCE_DIR}/app/qml/Image/keyboard_images.qrc
    ${PROJECT_SOURCE_DIR}/app/qml/Image/msremap_images.qrc)
kbay_add_test(NAME tst_KBTravelDistanceManager
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_KBTravelDistanceManager.cpp ${CMAKE_CURRENT_LIST_DIR}/KeyboardRig.h
            ${kbtravel_resources}
    LIBS KBayApp ZorviSim ZorviPlatform LABELS kbtravel kbpages)
set_target_properties(tst_KBTravelDistanceManager PROPERTIES AUTORCC ON)
target_include_directories(tst_KBTravelDistanceManager PRIVATE ${CMAKE_CURRENT_LIST_DIR})

kbay_add_test(NAME tst_KBSetManager
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_KBSetManager.cpp ${CMAKE_CURRENT_LIST_DIR}/KeyboardRig.h ${kbtravel_resources}
    LIBS KBayApp ZorviSim ZorviPlatform LABELS kbsettings kbpages)
set_target_properties(tst_KBSetManager PROPERTIES AUTORCC ON)
target_include_directories(tst_KBSetManager PRIVATE ${CMAKE_CURRENT_LIST_DIR})

kbay_add_test(NAME tst_KBFirmwareUpdate
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_KBFirmwareUpdate.cpp
            ${PROJECT_SOURCE_DIR}/tests/app/shell/NetTestServer.cpp ${PROJECT_SOURCE_DIR}/tests/app/shell/NetTestServer.h
            ${PROJECT_SOURCE_DIR}/tests/app/shell/NetTestZip.cpp ${PROJECT_SOURCE_DIR}/tests/app/shell/NetTestZip.h
            ${PROJECT_SOURCE_DIR}/tests/app/shell/FirmwareTestService.cpp
            ${PROJECT_SOURCE_DIR}/tests/app/shell/FirmwareTestService.h ${PROJECT_SOURCE_DIR}/tests/app/devices/ScanRecorder.h
    LIBS KBayApp ZorviPlatform LABELS kbsettings kbpages)
target_include_directories(tst_KBFirmwareUpdate PRIVATE ${PROJECT_SOURCE_DIR}/tests/app/shell
    ${PROJECT_SOURCE_DIR}/tests/app/devices)

# The travel page's sliders under Qt Quick Test.
kbay_add_test(NAME tst_KeyboardTravelQml SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_KeyboardTravelQml.cpp
    ${PROJECT_SOURCE_DIR}/app/qml/Controls/kb_controls.qrc
    LIBS Qt5::QuickTest Qt5::Quick LABELS kbtravel kbpages)
set_target_properties(tst_KeyboardTravelQml PROPERTIES AUTORCC ON)
target_compile_definitions(tst_KeyboardTravelQml PRIVATE QUICK_TEST_SOURCE_DIR="${CMAKE_CURRENT_LIST_DIR}/qmltravel")

# The screenshot program of the travel, calibration and settings pages (not a test):
#   xvfb-run -a build/tests/shot_KbTravel <output folder> [light|dark] [cafe]
file(GLOB_RECURSE shot_kbtravel_resources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/app/*.qrc)
add_executable(shot_KbTravel ${CMAKE_CURRENT_LIST_DIR}/shot_KbTravel.cpp ${shot_kbtravel_resources})
set_target_properties(shot_KbTravel PROPERTIES AUTORCC ON)
target_include_directories(shot_KbTravel PRIVATE ${PROJECT_SOURCE_DIR}/tests/app/mouse)
include(${PROJECT_SOURCE_DIR}/tests/app/ShotLibrary.cmake)
target_link_libraries(shot_KbTravel PRIVATE KBayShot KBayApp ZorviSim ZorviPlatform)
target_compile_definitions(shot_KbTravel PRIVATE KBAY_DEMO_SCENARIO="${PROJECT_SOURCE_DIR}/sim/scenarios/demo.json")
