# The configuration engine: settings store, device profile files, configuration
# managers and the mouse profile format.
#
# The settings store and device profile file tests are programs of their own, as
# each starts itself again as a second writer of its files. The settings store
# test also puts its own settings template into its program folder, so it gets a
# folder of its own; it checks the template that ships with the program too.
kbay_add_test(NAME tst_ConfigEngine SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_ConfigEngine.cpp
              LIBS KBayApp LABELS config ALONE
              DEFINITIONS KBAY_SHIPPED_CONFIG_TEMPLATE="${CMAKE_CURRENT_LIST_DIR}/../../../app/config/default/config.json")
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
