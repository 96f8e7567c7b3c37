# The mouse settings page: its manager on simulated mice through the device
# manager and the data pipeline, the firmware update of the mouse and its
# receiver against a local https firmware service, and the page's QML.
kbay_add_test(NAME tst_MSSettingManager
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_MSSettingManager.cpp ${CMAKE_CURRENT_LIST_DIR}/SettingsPageRig.h
            ${CMAKE_CURRENT_LIST_DIR}/data/settingsProfiles.qrc ${PROJECT_SOURCE_DIR}/app/devices/DeviceProfile.qrc
    LIBS KBayApp ZorviSim ZorviPlatform LABELS mousepages)
set_target_properties(tst_MSSettingManager PROPERTIES AUTORCC ON)
target_include_directories(tst_MSSettingManager PRIVATE ${CMAKE_CURRENT_LIST_DIR})

kbay_add_test(NAME tst_MsFirmwareUpdate
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_MsFirmwareUpdate.cpp
            ${PROJECT_SOURCE_DIR}/tests/app/shell/NetTestServer.cpp ${PROJECT_SOURCE_DIR}/tests/app/shell/NetTestServer.h
            ${PROJECT_SOURCE_DIR}/tests/app/shell/NetTestZip.cpp ${PROJECT_SOURCE_DIR}/tests/app/shell/NetTestZip.h
            ${PROJECT_SOURCE_DIR}/tests/app/shell/FirmwareTestService.cpp
            ${PROJECT_SOURCE_DIR}/tests/app/shell/FirmwareTestService.h ${PROJECT_SOURCE_DIR}/tests/app/devices/ScanRecorder.h
    LIBS KBayApp ZorviPlatform LABELS mousepages)
target_include_directories(tst_MsFirmwareUpdate PRIVATE ${PROJECT_SOURCE_DIR}/tests/app/shell
    ${PROJECT_SOURCE_DIR}/tests/app/devices)

kbay_add_test(NAME tst_MouseSettingsQml SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_MouseSettingsQml.cpp
    ${PROJECT_SOURCE_DIR}/app/qml/qml.qrc ${PROJECT_SOURCE_DIR}/app/qml/MouseSetting.qrc
    LIBS Qt5::QuickTest Qt5::Quick LABELS mousepages)
set_target_properties(tst_MouseSettingsQml PROPERTIES AUTORCC ON)
target_compile_definitions(tst_MouseSettingsQml PRIVATE QUICK_TEST_SOURCE_DIR="${CMAKE_CURRENT_LIST_DIR}/qml/settings")

# The screenshot program of the settings page (not a test): shot_MouseSettings <output folder> [light|dark].
# It compiles in every resource file of the program, as kbay does.
file(GLOB_RECURSE shot_mouse_settings_resources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/app/*.qrc)
add_executable(shot_MouseSettings ${CMAKE_CURRENT_LIST_DIR}/shot_MouseSettings.cpp ${shot_mouse_settings_resources})
set_target_properties(shot_MouseSettings PROPERTIES AUTORCC ON)
include(${PROJECT_SOURCE_DIR}/tests/app/ShotLibrary.cmake)
target_link_libraries(shot_MouseSettings PRIVATE KBayShot KBayApp ZorviSim)
target_compile_definitions(shot_MouseSettings PRIVATE KBAY_DEMO_SCENARIO="${PROJECT_SOURCE_DIR}/sim/scenarios/demo.json")
