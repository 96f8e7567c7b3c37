# The keyboard remap page and the keyboard picture: their managers on a simulated
# Z80 entered through the program's own rows and data pipeline, with the program's
# keyboard controls, pictures and device profiles compiled in.
set(kbremap_resources
    ${PROJECT_SOURCE_DIR}/app/devices/DeviceProfile.qrc
    ${PROJECT_SOURCE_DIR}/app/qml/Controls/kb_controls.qrc
    ${PROJECT_SOURCE_DIR}/app/qml/KeyBoard/keyboard.qrc
    ${PROJECT_SOURCE_DIR}/app/qml/GraphicalEffects/effects.qrc
    ${PROJECT_SOURCE_DIR}/app/qml/Image/keyboard_images.qrc
    ${PROJECT_SOURCE_DIR}/app/qml/Image/msremap_images.qrc)
foreach(test tst_KBRemapManager tst_KeyboardView)
    kbay_add_test(NAME ${test}
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/${test}.cpp ${CMAKE_CURRENT_LIST_DIR}/KeyboardRig.h ${kbremap_resources}
        LIBS KBayApp ZorviSim ZorviPlatform LABELS kbremap kbpages)
    set_target_properties(${test} PROPERTIES AUTORCC ON)
    target_include_directories(${test} PRIVATE ${CMAKE_CURRENT_LIST_DIR})
endforeach()

# The advanced key functions of the remap page.
kbay_add_test(NAME tst_KBRemapKeyFunctions
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_KBRemapKeyFunctions.cpp ${CMAKE_CURRENT_LIST_DIR}/KeyboardRig.h ${kbremap_resources}
    LIBS KBayApp ZorviSim ZorviPlatform LABELS kbkeyfn kbpages)
set_target_properties(tst_KBRemapKeyFunctions PROPERTIES AUTORCC ON)
target_include_directories(tst_KBRemapKeyFunctions PRIVATE ${CMAKE_CURRENT_LIST_DIR})

# The page's QML logic under Qt Quick Test.
kbay_add_test(NAME tst_KeyboardRemapQml SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_KeyboardRemapQml.cpp
    ${PROJECT_SOURCE_DIR}/app/qml/KeyBoard/keyboard.qrc
    LIBS Qt5::QuickTest Qt5::Quick LABELS kbremap kbpages)
set_target_properties(tst_KeyboardRemapQml PROPERTIES AUTORCC ON)
target_compile_definitions(tst_KeyboardRemapQml PRIVATE QUICK_TEST_SOURCE_DIR="${CMAKE_CURRENT_LIST_DIR}/qml")

# The screenshot program of the keyboard remap page (not a test), with every
# resource of the program compiled in as kbay has them:
#   xvfb-run -a build/tests/shot_KbRemap <output folder> [light|dark]
file(GLOB_RECURSE shot_kbremap_resources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/app/*.qrc)
add_executable(shot_KbRemap ${CMAKE_CURRENT_LIST_DIR}/shot_KbRemap.cpp ${shot_kbremap_resources})
set_target_properties(shot_KbRemap PROPERTIES AUTORCC ON)
target_include_directories(shot_KbRemap PRIVATE ${PROJECT_SOURCE_DIR}/tests/app/mouse)
include(${PROJECT_SOURCE_DIR}/tests/app/ShotLibrary.cmake)
target_link_libraries(shot_KbRemap PRIVATE KBayShot KBayApp ZorviSim ZorviPlatform)
target_compile_definitions(shot_KbRemap PRIVATE KBAY_DEMO_SCENARIO="${PROJECT_SOURCE_DIR}/sim/scenarios/demo.json")

# The dynamic keystroke panel's track logic under Qt Quick Test.
kbay_add_test(NAME tst_KeyFunctionsQml SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_KeyboardRemapQml.cpp
    ${PROJECT_SOURCE_DIR}/app/qml/KeyBoard/keyboard.qrc
    LIBS Qt5::QuickTest Qt5::Quick LABELS kbkeyfn kbpages)
set_target_properties(tst_KeyFunctionsQml PROPERTIES AUTORCC ON)
target_compile_definitions(tst_KeyFunctionsQml PRIVATE QUICK_TEST_SOURCE_DIR="${CMAKE_CURRENT_LIST_DIR}/qml_keyfn")
