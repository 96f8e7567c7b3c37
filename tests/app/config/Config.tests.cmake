# The configuration engine: settings store, device profile files, configuration
# managers and the mouse profile format.
#
# The settings store and device profile file tests are programs of their own, as
# each starts itself again as a second writer of its files. The settings store
# test also puts its own settings template into its program folder, so it gets a
# folder of its own; it checks the template that ships with the program too.
kbay_add_test(NAME tst_ConfigEngine SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_ConfigEngine.cpp
              ${CMAKE_CURRENT_LIST_DIR}/SettingsFileWatch.h ${CMAKE_CURRENT_LIST_DIR}/HeldFileStores.h LIBS KBayApp
              LABELS config nothinglost ALONE
              DEFINITIONS KBAY_SHIPPED_CONFIG_TEMPLATE="${CMAKE_CURRENT_LIST_DIR}/../../../app/config/default/config.json"
                KBAY_DEMO_SCENARIO="${PROJECT_SOURCE_DIR}/sim/scenarios/demo.json")
set_target_properties(tst_ConfigEngine PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/tst_ConfigEngine)
kbay_add_test(NAME tst_DeviceConfigEngine SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_DeviceConfigEngine.cpp
              LIBS KBayApp LABELS config ALONE)

kbay_add_test(NAME tst_MouseProfile SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_MouseProfile.cpp
              ${CMAKE_CURRENT_LIST_DIR}/ConfigTestSupport.h LIBS KBayApp LABELS config)
kbay_add_test(NAME tst_MsConfigManager SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_MsConfigManager.cpp
              ${CMAKE_CURRENT_LIST_DIR}/ConfigTestSupport.h LIBS KBayApp LABELS config)
# The keyboard profile: the manager's saves, loaders and read-out on their own.
kbay_add_test(NAME tst_KbConfigManager SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_KbConfigManager.cpp
              ${CMAKE_CURRENT_LIST_DIR}/KeyboardProfileTestSupport.h ${CMAKE_CURRENT_LIST_DIR}/ConfigTestSupport.h
              LIBS KBayApp LABELS config kbprofile)
# The settings file over a start of the program as a user runs it (the
# construction path of main, on the simulator): reads and writes counted on disk.
# A program of its own with its own folder: it puts the shipped settings template
# beside itself, where an installed program finds it.
kbay_add_test(NAME tst_SettingsFileAtStart TIMEOUT 300 QT_LEAK_STACKS ALONE
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_SettingsFileAtStart.cpp ${CMAKE_CURRENT_LIST_DIR}/SettingsFileWatch.h
            ${CMAKE_CURRENT_LIST_DIR}/HeldFileStores.h
            ${PROJECT_SOURCE_DIR}/tests/app/integration/ProgramRig.h
    LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform LABELS config integration nothinglost
    INCLUDES ${PROJECT_SOURCE_DIR}/tests/app/integration ${PROJECT_SOURCE_DIR}/tests/app/mouse
    DEFINITIONS KBAY_SHIPPED_CONFIG_TEMPLATE="${CMAKE_CURRENT_LIST_DIR}/../../../app/config/default/config.json"
                KBAY_DEMO_SCENARIO="${PROJECT_SOURCE_DIR}/sim/scenarios/demo.json")
set_target_properties(tst_SettingsFileAtStart PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/tst_SettingsFileAtStart)
set_property(TEST tst_SettingsFileAtStart APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")
# The per-application profiles file and how a reported program is matched.
kbay_add_test(NAME tst_GameAppConfigFile SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_GameAppConfigFile.cpp
              LIBS KBayApp LABELS profiles config)
