# The mouse remap page: its manager on simulated mice of real models entered
# through the program's own rows and data pipeline (the remap rules with the key
# entries read back from the mouse, the display of the mouse's key list, the
# controls' placement, the combination limits, the AI assistant's list).
kbay_add_test(NAME tst_MSRemapManager QT_LEAK_STACKS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_MSRemapManager.cpp ${CMAKE_CURRENT_LIST_DIR}/RemapRig.h
            ${CMAKE_CURRENT_LIST_DIR}/data/remapProfiles.qrc
    LIBS KBayResources KBayApp ZorviSim ZorviPlatform LABELS mouseremap mousepages)

# The page's QML logic, with the program's controls and the page's resources linked.
kbay_add_test(NAME tst_MouseRemapQml SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_MouseRemapQml.cpp
    LIBS KBayResources Qt5::QuickTest Qt5::Quick Qt5::QuickControls2 LABELS mouseremap mousepages
    DEFINITIONS MOUSE_REMAP_QML_DIR="${CMAKE_CURRENT_LIST_DIR}/qml/remap")

# The page in the running program; the program's resources are linked.
kbay_add_test(NAME tst_MouseRemapProgram TIMEOUT 300
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_MouseRemapProgram.cpp ${CMAKE_CURRENT_LIST_DIR}/ShownItem.h
            ${PROJECT_SOURCE_DIR}/tests/app/integration/ProgramRig.h
    LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform LABELS mouseremap mousepages
    INCLUDES ${PROJECT_SOURCE_DIR}/tests/app/integration)
set_property(TEST tst_MouseRemapProgram APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")

# The screenshot program of the remap page (not a test), with every resource of
# the program linked as kbay has them:
#   xvfb-run -a build/tests/shot_MsRemap <output folder> [light|dark]
add_executable(shot_MsRemap ${CMAKE_CURRENT_LIST_DIR}/shot_MsRemap.cpp ${CMAKE_CURRENT_LIST_DIR}/ShownItem.h)
target_include_directories(shot_MsRemap PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(shot_MsRemap PRIVATE KBayShot KBayApp ZorviSim ZorviPlatform KBayResources)
target_compile_definitions(shot_MsRemap PRIVATE KBAY_DEMO_SCENARIO="${PROJECT_SOURCE_DIR}/sim/scenarios/demo.json")

# The page in the running program against what the mouse holds; the program's resources are linked.
kbay_add_test(NAME tst_MouseRemapPageProgram TIMEOUT 300
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_MouseRemapPageProgram.cpp ${PROJECT_SOURCE_DIR}/tests/app/integration/ProgramRig.h
    LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform LABELS pagefaults mouseremap mousepages
    INCLUDES ${PROJECT_SOURCE_DIR}/tests/app/integration)
set_property(TEST tst_MouseRemapPageProgram APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")
