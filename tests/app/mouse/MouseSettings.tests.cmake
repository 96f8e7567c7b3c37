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
    LIBS KBayApp ZorviPlatform LABELS mousepages)
target_include_directories(tst_MsFirmwareUpdate PRIVATE ${PROJECT_SOURCE_DIR}/tests/app/shell)
