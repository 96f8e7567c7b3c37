# The overview pages, the firmware version check and the headset software
# installation, over simulated and scripted devices, local manifests and the
# fake registry and process runner.
#
# They share a program of their own, linking the pages but not the built-in
# profiles: they bring profiles of their own under the built-in resource names
# (a "Y700diy-98" among them), which the folder program would hand to the
# device list tests beside them, and those read the profiles of the devices
# they list.
set(overview_tests
    tst_OverviewManager
    tst_StationOverviewManager
    tst_FirmwareVersionCheck
    tst_DeviceManagerFirmware
    tst_HeadsetSoftwareInstaller
    tst_OverviewPanels
)
foreach(test ${overview_tests})
    kbay_add_test(NAME ${test} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${test}.cpp
                  ${CMAKE_CURRENT_LIST_DIR}/ScriptedOverviewDevice.h
                  ${CMAKE_CURRENT_LIST_DIR}/data/OverviewTestData.qrc
                  LIBS KBayPages KBayApp ZorviSim ZorviPlatform LABELS overview PROGRAM overview
                  INCLUDES ${PROJECT_SOURCE_DIR}/tests/devicelib/mouse)
endforeach()

# The screenshot program of the mouse overview panel (not a test):
#   xvfb-run -a build/tests/shot_Overview /tmp/overview_mouse.png [dark]
add_executable(shot_Overview ${CMAKE_CURRENT_LIST_DIR}/shot_Overview.cpp
               ${CMAKE_CURRENT_LIST_DIR}/data/OverviewTestData.qrc)
target_include_directories(shot_Overview PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${PROJECT_SOURCE_DIR}/tests/devicelib/mouse)
target_link_libraries(shot_Overview PRIVATE KBayShot KBayApp ZorviSim ZorviPlatform Qt5::Test KBayPages)

# The screenshot program of the station overview of the demo's U6 PLUS (not a test):
#   xvfb-run -a build/tests/shot_StationOverview sim/scenarios/demo.json /tmp/overview_station.png [dark]
add_executable(shot_StationOverview ${CMAKE_CURRENT_LIST_DIR}/shot_StationOverview.cpp)
target_link_libraries(shot_StationOverview PRIVATE KBayShot KBayApp ZorviSim ZorviPlatform Qt5::Test KBayResources)
