# The keyboard lighting and performance pages: the previews on small device
# profiles, and the managers on a simulated Y700diy-98 entered through the
# program's own rows and data pipeline.
kbay_add_test(NAME tst_DynamicLightingEffect
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_DynamicLightingEffect.cpp ${CMAKE_CURRENT_LIST_DIR}/paint/paint_profiles.qrc
    LIBS KBayApp LABELS kblight kbpages)

kbay_add_test(NAME tst_KBLightingManager QT_LEAK_STACKS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_KBLightingManager.cpp ${CMAKE_CURRENT_LIST_DIR}/LightingRig.h
        ${CMAKE_CURRENT_LIST_DIR}/KeyboardRig.h
    LIBS KBayResources KBayApp ZorviSim ZorviPlatform LABELS kblight kbpages)

# The lighting page's QML rules under Qt Quick Test.
kbay_add_test(NAME tst_KeyboardLightingQml SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_KeyboardLightingQml.cpp
    LIBS KBayResources Qt5::QuickTest Qt5::Quick LABELS kblight kbpages
    DEFINITIONS KEYBOARD_LIGHTING_QML_DIR="${CMAKE_CURRENT_LIST_DIR}/qml_light")

# The screenshot program of the keyboard lighting and performance pages (not a
# test), with every resource of the program linked as kbay has them:
#   xvfb-run -a build/tests/shot_KbLighting <output folder> [light|dark]
add_executable(shot_KbLighting ${CMAKE_CURRENT_LIST_DIR}/shot_KbLighting.cpp)
target_include_directories(shot_KbLighting PRIVATE ${PROJECT_SOURCE_DIR}/tests/app/mouse)
target_link_libraries(shot_KbLighting PRIVATE KBayShot KBayApp ZorviSim ZorviPlatform KBayResources)
target_compile_definitions(shot_KbLighting PRIVATE KBAY_DEMO_SCENARIO="${PROJECT_SOURCE_DIR}/sim/scenarios/demo.json")

# The lighting page in the running program (the construction path of main, its
# threads and main view) on a simulated Y700diy-98; the program's resources are linked.
kbay_add_test(NAME tst_KeyboardLightingProgram TIMEOUT 300 QT_LEAK_STACKS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_KeyboardLightingProgram.cpp ${CMAKE_CURRENT_LIST_DIR}/KeyboardProgramRig.h
            ${PROJECT_SOURCE_DIR}/tests/app/integration/ProgramRig.h
    LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform LABELS kblight kbpages pagefaults
    INCLUDES ${PROJECT_SOURCE_DIR}/tests/app/integration ${PROJECT_SOURCE_DIR}/tests/app/mouse)
set_property(TEST tst_KeyboardLightingProgram APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")
# The dim layer of the lighting page's dialogs on a maximised window at every scale.
kbay_add_test(NAME tst_KeyboardLightingArea TIMEOUT 300 QT_LEAK_STACKS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_KeyboardLightingArea.cpp ${CMAKE_CURRENT_LIST_DIR}/KeyboardProgramRig.h
            ${PROJECT_SOURCE_DIR}/tests/app/integration/ProgramRig.h
    LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform LABELS kblight kbpages pagefaults
    INCLUDES ${PROJECT_SOURCE_DIR}/tests/app/integration ${PROJECT_SOURCE_DIR}/tests/app/mouse)
set_property(TEST tst_KeyboardLightingArea APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")
