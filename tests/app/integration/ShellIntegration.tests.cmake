# A translation of texts of the main view's pages, compiled for the language
# switch of the running program (tst_RunningShell).
get_target_property(shell_integration_qmake Qt5::qmake IMPORTED_LOCATION)
get_filename_component(shell_integration_qt_bin ${shell_integration_qmake} DIRECTORY)
find_program(KBAY_LRELEASE lrelease HINTS ${shell_integration_qt_bin} NO_DEFAULT_PATH)
set(shell_integration_qm_dir ${CMAKE_CURRENT_BINARY_DIR}/running_shell_translations)
add_custom_command(OUTPUT ${shell_integration_qm_dir}/kbay_ja_JP.qm
    COMMAND ${CMAKE_COMMAND} -E make_directory ${shell_integration_qm_dir}
    COMMAND ${KBAY_LRELEASE} -silent ${CMAKE_CURRENT_LIST_DIR}/data/kbay_ja_JP.ts
            -qm ${shell_integration_qm_dir}/kbay_ja_JP.qm
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/data/kbay_ja_JP.ts)
add_custom_target(running_shell_translations DEPENDS ${shell_integration_qm_dir}/kbay_ja_JP.qm)

# What a new user meets first in the program as a user runs it, built by the
# construction path that main uses, on the demo's nine simulated devices
# (label "pagefaults" with the area's label): the tray menu, the tray icon and
# the log (shell); the device list's strip and the firmware popups (devices);
# what the start leaves until the window's first frame is on screen (start,
# with label shell: a process of its own, since what the start loads stays).
foreach(area Shell DeviceList Start)
    if(area STREQUAL "Shell" OR area STREQUAL "Start")
        set(area_label shell)
    else()
        set(area_label devices)
    endif()
    kbay_add_test(NAME tst_Running${area} TIMEOUT 600 QT_LEAK_STACKS GUI
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_Running${area}.cpp ${CMAKE_CURRENT_LIST_DIR}/DemoProgramRig.h
                ${CMAKE_CURRENT_LIST_DIR}/ProgramRig.h ${CMAKE_CURRENT_LIST_DIR}/QmlWarningRecorder.h
        LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform
        LABELS integration pagefaults ${area_label}
        DEFINITIONS KBAY_DEMO_SCENARIO="${PROJECT_SOURCE_DIR}/sim/scenarios/demo.json"
                    KBAY_SOURCE_DIR="${PROJECT_SOURCE_DIR}" KBAY_BUILD_DIR="${PROJECT_BINARY_DIR}"
                    KBAY_TEST_QML_TRANSLATIONS="${shell_integration_qm_dir}"
        DEPENDS running_shell_translations)
    # The views render in software, as in the other tests of the running program.
    set_property(TEST tst_Running${area} APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")
endforeach()
