# The keyboard lighting and performance pages: the previews on small device
# profiles, and the managers on a simulated Y700diy-98 entered through the
# program's own rows and data pipeline.
kbay_add_test(NAME tst_DynamicLightingEffect
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_DynamicLightingEffect.cpp ${CMAKE_CURRENT_LIST_DIR}/paint/paint_profiles.qrc
    LIBS KBayApp LABELS kblight kbpages)
set_target_properties(tst_DynamicLightingEffect PROPERTIES AUTORCC ON)

set(kblight_resources
    ${PROJECT_SOURCE_DIR}/app/devices/DeviceProfile.qrc
    ${PROJECT_SOURCE_DIR}/app/qml/Controls/kb_controls.qrc
    ${PROJECT_SOURCE_DIR}/app/qml/KeyBoard/keyboard.qrc
    ${PROJECT_SOURCE_DIR}/app/qml/GraphicalEffects/effects.qrc
    ${PROJECT_SOURCE_DIR}/app/qml/Image/keyboard_images.qrc
    ${PROJECT_SOURCE_DIR}/app/qml/Image/msremap_images.qrc)
kbay_add_test(NAME tst_KBLightingManager
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_KBLightingManager.cpp ${CMAKE_CURRENT_LIST_DIR}/LightingRig.h
        ${CMAKE_CURRENT_LIST_DIR}/KeyboardRig.h ${kblight_resources}
    LIBS KBayApp ZorviSim ZorviPlatform LABELS kblight kbpages)
set_target_properties(tst_KBLightingManager PROPERTIES AUTORCC ON)
target_include_directories(tst_KBLightingManager PRIVATE ${CMAKE_CURRENT_LIST_DIR})

# The lighting page's QML rules under Qt Quick Test.
kbay_add_test(NAME tst_KeyboardLightingQml SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_KeyboardLightingQml.cpp
    ${PROJECT_SOURCE_DIR}/app/qml/KeyBoard/keyboard.qrc
    LIBS Qt5::QuickTest Qt5::Quick LABELS kblight kbpages)
set_target_properties(tst_KeyboardLightingQml PROPERTIES AUTORCC ON)
target_compile_definitions(tst_KeyboardLightingQml PRIVATE QUICK_TEST_SOURCE_DIR="${CMAKE_CURRENT_LIST_DIR}/qml_light")

# The screenshot program of the keyboard lighting and performance pages (not a
# test), with every resource of the program compiled in as kbay has them:
#   xvfb-run -a build/tests/shot_KbLighting <output folder> [light|dark]
file(GLOB_RECURSE shot_kblight_resources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/app/*.qrc)
add_executable(shot_KbLighting ${CMAKE_CURRENT_LIST_DIR}/shot_KbLighting.cpp ${shot_kblight_resources})
set_target_properties(shot_KbLighting PROPERTIES AUTORCC ON)
target_include_directories(shot_KbLighting PRIVATE ${PROJECT_SOURCE_DIR}/tests/app/mouse)
include(${PROJECT_SOURCE_DIR}/tests/app/ShotLibrary.cmake)
target_link_libraries(shot_KbLighting PRIVATE KBayShot KBayApp ZorviSim ZorviPlatform)
target_compile_definitions(shot_KbLighting PRIVATE KBAY_DEMO_SCENARIO="${PROJECT_SOURCE_DIR}/sim/scenarios/demo.json")
