# The configuration engine: settings store, device profile files, configuration
# managers and the mouse profile format.
kbay_add_test(NAME tst_ConfigEngine SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_ConfigEngine.cpp LIBS KBayApp LABELS config)
# The test puts its own settings template into its program folder, so it gets a
# folder of its own; it also checks the template that ships with the program.
set_target_properties(tst_ConfigEngine PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/tst_ConfigEngine)
target_compile_definitions(tst_ConfigEngine PRIVATE
    KBAY_SHIPPED_CONFIG_TEMPLATE="${CMAKE_CURRENT_LIST_DIR}/../../../app/config/default/config.json")

kbay_add_test(NAME tst_DeviceConfigEngine SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_DeviceConfigEngine.cpp LIBS KBayApp LABELS config)
kbay_add_test(NAME tst_MouseProfile SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_MouseProfile.cpp LIBS KBayApp LABELS config)
kbay_add_test(NAME tst_MsConfigManager SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_MsConfigManager.cpp LIBS KBayApp LABELS config)
# The keyboard profile: the manager's saves, loaders and read-out on their own.
kbay_add_test(NAME tst_KbConfigManager SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_KbConfigManager.cpp
              ${CMAKE_CURRENT_LIST_DIR}/KeyboardProfileTestSupport.h LIBS KBayApp LABELS config kbprofile)
