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
    DEFINITIONS SETTINGS_PAGES_QML_DIR="${CMAKE_CURRENT_LIST_DIR}/qml/settings")
