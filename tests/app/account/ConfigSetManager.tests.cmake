# The program's own settings (label "appsettings"): the settings object over
# settings in memory and fake desktop services, the login autostart entry also
# on a temporary XDG folder.
kbay_add_test(NAME tst_ConfigSetManager
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_ConfigSetManager.cpp ${CMAKE_CURRENT_LIST_DIR}/AppSettingsRig.h
    LIBS KBayResources KBayApp ZorviPlatform LABELS appsettings)

# The "About the driver" page under Qt Quick Test with the real settings object.
kbay_add_test(NAME tst_SettingsPagesQml SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_SettingsPagesQml.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AppSettingsRig.h
    LIBS KBayResources KBayApp ZorviPlatform Qt5::QuickTest Qt5::Quick LABELS appsettings
    DEFINITIONS SETTINGS_PAGES_QML_DIR="${CMAKE_CURRENT_LIST_DIR}/settingsqml")

# The title bar's close button in the program as `main` builds it (labels
# "appsettings" and "integration").
kbay_add_test(NAME tst_RunningCloseToTray TIMEOUT 300 QT_LEAK_STACKS GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_RunningCloseToTray.cpp
    LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform LABELS appsettings integration
    INCLUDES ${PROJECT_SOURCE_DIR}/tests/app/integration)
set_property(TEST tst_RunningCloseToTray APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")

# The screenshot program of the "About the driver" page (not a test):
#   xvfb-run -a build/tests/shot_AboutDriver <output folder> [light|dark]
add_executable(shot_AboutDriver ${CMAKE_CURRENT_LIST_DIR}/shot_AboutDriver.cpp)
target_include_directories(shot_AboutDriver PRIVATE ${PROJECT_SOURCE_DIR}/tests/app/mouse)
target_link_libraries(shot_AboutDriver PRIVATE KBayShot KBayApp ZorviSim ZorviPlatform KBayResources)
