# A translation of texts of the main view's pages, compiled for the language
# switch of the running program (tst_RunningShell).
set(shell_integration_qm_dir ${CMAKE_CURRENT_BINARY_DIR}/running_shell_translations)
kbay_test_translation(running_shell_translations ${CMAKE_CURRENT_LIST_DIR}/data/kbay_ja_JP.ts
    ${shell_integration_qm_dir})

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
# The same start with Qt Quick drawing through OpenGL, on the X server's software
# renderer, as a user's window draws (label shell): what the window's context is
# given before the first frame draws, and that frame.
kbay_add_test(NAME tst_RunningOpenGLStart TIMEOUT 300 QT_LEAK_STACKS GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_RunningOpenGLStart.cpp ${CMAKE_CURRENT_LIST_DIR}/DemoProgramRig.h
            ${CMAKE_CURRENT_LIST_DIR}/ProgramRig.h ${CMAKE_CURRENT_LIST_DIR}/QmlWarningRecorder.h
    LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform
    LABELS integration shell
    DEFINITIONS KBAY_DEMO_SCENARIO="${PROJECT_SOURCE_DIR}/sim/scenarios/demo.json")
