# The keyboard remap page and the keyboard picture: their managers on a simulated
# Z80 entered through the program's own rows and data pipeline, with the program's
# keyboard controls, pictures and device profiles linked.
foreach(test tst_KBRemapManager tst_KeyboardView)
    kbay_add_test(NAME ${test}
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/${test}.cpp ${CMAKE_CURRENT_LIST_DIR}/KeyboardRig.h
        LIBS KBayResources KBayApp ZorviSim ZorviPlatform LABELS kbremap kbpages)
endforeach()

# The advanced key functions of the remap page.
kbay_add_test(NAME tst_KBRemapKeyFunctions TIMEOUT 300 QT_LEAK_STACKS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_KBRemapKeyFunctions.cpp ${CMAKE_CURRENT_LIST_DIR}/KeyboardRig.h
    LIBS KBayResources KBayApp ZorviSim ZorviPlatform LABELS kbkeyfn kbpages)

# The page's QML logic under Qt Quick Test.
kbay_add_test(NAME tst_KeyboardRemapQml SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_KeyboardRemapQml.cpp
    LIBS KBayResources Qt5::QuickTest Qt5::Quick LABELS kbremap kbpages
    DEFINITIONS KEYBOARD_REMAP_QML_DIR="${CMAKE_CURRENT_LIST_DIR}/qml")

# The screenshot program of the keyboard remap page (not a test), with every
# resource of the program linked as kbay has them:
#   xvfb-run -a build/tests/shot_KbRemap <output folder> [light|dark]
add_executable(shot_KbRemap ${CMAKE_CURRENT_LIST_DIR}/shot_KbRemap.cpp)
target_include_directories(shot_KbRemap PRIVATE ${PROJECT_SOURCE_DIR}/tests/app/mouse)
target_link_libraries(shot_KbRemap PRIVATE KBayShot KBayApp ZorviSim ZorviPlatform KBayResources)
target_compile_definitions(shot_KbRemap PRIVATE KBAY_DEMO_SCENARIO="${PROJECT_SOURCE_DIR}/sim/scenarios/demo.json")

# The dynamic keystroke panel's track logic under Qt Quick Test.
kbay_add_test(NAME tst_KeyFunctionsQml SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_KeyFunctionsQml.cpp
    LIBS KBayResources Qt5::QuickTest Qt5::Quick LABELS kbkeyfn kbpages
    DEFINITIONS KEY_FUNCTIONS_QML_DIR="${CMAKE_CURRENT_LIST_DIR}/qml_keyfn")

# The keyboard's macro editor in the running program (the construction path of
# main, its threads and main view) on a simulated Y700diy-98.
kbay_add_test(NAME tst_KeyboardMacroProgram TIMEOUT 300 QT_LEAK_STACKS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_KeyboardMacroProgram.cpp ${CMAKE_CURRENT_LIST_DIR}/KeyboardProgramRig.h
            ${PROJECT_SOURCE_DIR}/tests/app/integration/ProgramRig.h
    LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform LABELS kbremap kbpages pagefaults
    INCLUDES ${PROJECT_SOURCE_DIR}/tests/app/integration ${PROJECT_SOURCE_DIR}/tests/app/mouse)
set_property(TEST tst_KeyboardMacroProgram APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")

# The remap page's RS panel in the running program (the construction path of
# main, its main view) on a simulated Z80.
kbay_add_test(NAME tst_KBRemapPageProgram TIMEOUT 300 QT_LEAK_STACKS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_KBRemapPageProgram.cpp ${CMAKE_CURRENT_LIST_DIR}/AnalogKeyboardProgramRig.h
    LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform LABELS kbremap kbpages pagefaults
    INCLUDES ${PROJECT_SOURCE_DIR}/tests/app/integration ${PROJECT_SOURCE_DIR}/tests/app/mouse)
set_property(TEST tst_KBRemapPageProgram APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")
