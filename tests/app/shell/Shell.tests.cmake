# Tests of the application shell (label "shell"). Tests that load the QML views
# compile the program's resources in; tests that start kbay itself need the
# executable built first.
set(shell_test_dir ${CMAKE_CURRENT_LIST_DIR})

# A program of its own: its main() runs a fatal child when it is started again
# as one, and the test starts its own executable that way.
kbay_add_test(NAME tst_LogFile SOURCES ${shell_test_dir}/tst_LogFile.cpp LIBS KBayApp LABELS shell ALONE)
kbay_add_test(NAME tst_PromptManager SOURCES ${shell_test_dir}/tst_PromptManager.cpp LIBS KBayApp LABELS shell)
kbay_add_test(NAME tst_SingleInstance SOURCES ${shell_test_dir}/tst_SingleInstance.cpp LIBS KBayApp LABELS shell)
kbay_add_test(NAME tst_ThemeManager SOURCES ${shell_test_dir}/tst_ThemeManager.cpp
    LIBS KBayResources KBayApp LABELS shell)
kbay_add_test(NAME tst_PointerCenter SOURCES ${shell_test_dir}/tst_PointerCenter.cpp LIBS KBayApp LABELS shell)
kbay_add_test(NAME tst_ServiceEndpoints SOURCES ${shell_test_dir}/tst_ServiceEndpoints.cpp LIBS KBayApp LABELS shell)
# A program of its own: the first start reads the settings template that ships
# next to the program, so the test needs an output folder of its own.
kbay_add_test(NAME tst_Language SOURCES ${shell_test_dir}/tst_Language.cpp LIBS KBayApp LABELS shell ALONE)
set_target_properties(tst_Language PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/first-start)
configure_file(${CMAKE_SOURCE_DIR}/app/config/default/config.json
    ${CMAKE_CURRENT_BINARY_DIR}/first-start/default/config.json COPYONLY)
kbay_add_test(NAME tst_TrayIcon SOURCES ${shell_test_dir}/tst_TrayIcon.cpp
    LIBS KBayResources KBayApp LABELS shell)
kbay_add_test(NAME tst_ViewHandler SOURCES ${shell_test_dir}/tst_ViewHandler.cpp
    LIBS KBayResources KBayApp ZorviSecretStore LABELS shell)
kbay_add_test(NAME tst_QuickView SOURCES ${shell_test_dir}/tst_QuickView.cpp
    LIBS KBayResources KBayApp LABELS shell)
kbay_add_test(NAME tst_StartUp SOURCES ${shell_test_dir}/tst_StartUp.cpp LIBS KBayApp LABELS shell
    DEFINITIONS KBAY_EXECUTABLE="$<TARGET_FILE:kbay>" DEPENDS kbay)
# Offscreen windows have no OpenGL: the QML views render in software.
foreach(t tst_ThemeManager tst_TrayIcon tst_ViewHandler tst_QuickView tst_StartUp)
    set_property(TEST ${t} APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")
endforeach()

# A translation of two texts, compiled for the language test.
kbay_test_translation(shell_test_translations ${shell_test_dir}/data/kbay_ja_JP.ts
    ${CMAKE_CURRENT_BINARY_DIR}/shell_translations)
if(KBAY_LRELEASE)
    add_dependencies(tst_Language shell_test_translations)
    target_compile_definitions(tst_Language PRIVATE
        KBAY_TEST_TRANSLATIONS="${CMAKE_CURRENT_BINARY_DIR}/shell_translations")
endif()

# The screenshot program of scripts/screenshot (not a test).
add_executable(shot_Shell ${shell_test_dir}/shot_Shell.cpp)
target_link_libraries(shot_Shell PRIVATE KBayApp KBayResources)
