# The mouse settings page: its manager on simulated mice through the device
# manager and the data pipeline, the firmware update of the mouse and its
# receiver against a local https firmware service, and the page's QML.
kbay_add_test(NAME tst_MSSettingManager
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_MSSettingManager.cpp ${CMAKE_CURRENT_LIST_DIR}/SettingsPageRig.h
            ${CMAKE_CURRENT_LIST_DIR}/data/settingsProfiles.qrc
    LIBS KBayResources KBayApp ZorviSim ZorviPlatform LABELS mousepages)

kbay_add_test(NAME tst_MsFirmwareUpdate
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_MsFirmwareUpdate.cpp
    LIBS KBayTestSupport KBayApp ZorviPlatform LABELS mousepages
    INCLUDES ${PROJECT_SOURCE_DIR}/tests/app/shell ${PROJECT_SOURCE_DIR}/tests/app/devices)

kbay_add_test(NAME tst_MouseSettingsQml SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_MouseSettingsQml.cpp
    LIBS KBayResources Qt5::QuickTest Qt5::Quick LABELS mousepages
    DEFINITIONS MOUSE_SETTINGS_QML_DIR="${CMAKE_CURRENT_LIST_DIR}/qml/settings")

# The screenshot program of the settings page (not a test): shot_MouseSettings <output folder> [light|dark].
add_executable(shot_MouseSettings ${CMAKE_CURRENT_LIST_DIR}/shot_MouseSettings.cpp)
target_link_libraries(shot_MouseSettings PRIVATE KBayShot KBayApp ZorviSim KBayResources)
target_compile_definitions(shot_MouseSettings PRIVATE KBAY_DEMO_SCENARIO="${PROJECT_SOURCE_DIR}/sim/scenarios/demo.json")

# The settings page in the running program on a simulated KX1 MAX: its controls
# against the mouse's values.
kbay_add_test(NAME tst_MouseSettingsProgram TIMEOUT 300 QT_LEAK_STACKS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_MouseSettingsProgram.cpp ${CMAKE_CURRENT_LIST_DIR}/MousePageProgramRig.h
    LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform LABELS pagefaults mousepages
    INCLUDES ${PROJECT_SOURCE_DIR}/tests/app/integration)
set_property(TEST tst_MouseSettingsProgram APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")
