# The mouse remap page: its manager on simulated mice of real models entered
# through the program's own rows and data pipeline (the remap rules with the key
# entries read back from the mouse, the display of the mouse's key list, the
# controls' placement, the combination limits, the AI assistant's list).
kbay_add_test(NAME tst_MSRemapManager
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_MSRemapManager.cpp ${CMAKE_CURRENT_LIST_DIR}/RemapRig.h
            ${CMAKE_CURRENT_LIST_DIR}/data/remapProfiles.qrc ${PROJECT_SOURCE_DIR}/app/devices/DeviceProfile.qrc
            ${PROJECT_SOURCE_DIR}/app/qml/Controls/msremap_controls.qrc
            ${PROJECT_SOURCE_DIR}/app/qml/Image/msremap_images.qrc
    LIBS KBayApp ZorviSim ZorviPlatform LABELS mouseremap mousepages)
set_target_properties(tst_MSRemapManager PROPERTIES AUTORCC ON)
target_include_directories(tst_MSRemapManager PRIVATE ${CMAKE_CURRENT_LIST_DIR})
if(CMAKE_CXX_FLAGS MATCHES "sanitize=address")
    set_property(TEST tst_MSRemapManager APPEND PROPERTY ENVIRONMENT
        "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:fast_unwind_on_malloc=0:malloc_context_size=16"
        "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/app/integration/lsan-qt-gui.supp")
endif()

# The page's QML logic, with the program's controls and the page's resources compiled in.
kbay_add_test(NAME tst_MouseRemapQml SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_MouseRemapQml.cpp
    ${PROJECT_SOURCE_DIR}/app/qml/qml.qrc ${PROJECT_SOURCE_DIR}/app/qml/Image/msremap_images.qrc
    ${PROJECT_SOURCE_DIR}/app/qml/Mouse/Macro/macro.qrc
    LIBS Qt5::QuickTest Qt5::Quick Qt5::QuickControls2 LABELS mouseremap mousepages)
set_target_properties(tst_MouseRemapQml PROPERTIES AUTORCC ON)
target_compile_definitions(tst_MouseRemapQml PRIVATE QUICK_TEST_SOURCE_DIR="${CMAKE_CURRENT_LIST_DIR}/qml/remap")

# The page in the running program; the program's resources are compiled in.
file(GLOB_RECURSE remap_program_resources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/app/*.qrc)
kbay_add_test(NAME tst_MouseRemapProgram TIMEOUT 300
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_MouseRemapProgram.cpp ${CMAKE_CURRENT_LIST_DIR}/ShownItem.h
            ${PROJECT_SOURCE_DIR}/tests/app/integration/ProgramRig.h
            ${PROJECT_SOURCE_DIR}/tests/app/integration/IntegrationClock.h
            ${PROJECT_SOURCE_DIR}/tests/app/integration/IntegrationClock.cpp
            ${remap_program_resources}
    LIBS KBayApp ZorviSim ZorviPlatform LABELS mouseremap mousepages)
set_target_properties(tst_MouseRemapProgram PROPERTIES AUTORCC ON)
target_include_directories(tst_MouseRemapProgram PRIVATE ${PROJECT_SOURCE_DIR}/tests/app/integration)
set_property(TEST tst_MouseRemapProgram APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")

# The screenshot program of the remap page (not a test), with every resource of
# the program compiled in as kbay has them:
#   xvfb-run -a build/tests/shot_MsRemap <output folder> [light|dark]
file(GLOB_RECURSE shot_remap_resources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/app/*.qrc)
add_executable(shot_MsRemap ${CMAKE_CURRENT_LIST_DIR}/shot_MsRemap.cpp ${CMAKE_CURRENT_LIST_DIR}/ShownItem.h
               ${shot_remap_resources})
set_target_properties(shot_MsRemap PROPERTIES AUTORCC ON)
target_include_directories(shot_MsRemap PRIVATE ${CMAKE_CURRENT_LIST_DIR})
include(${PROJECT_SOURCE_DIR}/tests/app/ShotLibrary.cmake)
target_link_libraries(shot_MsRemap PRIVATE KBayShot KBayApp ZorviSim ZorviPlatform)
target_compile_definitions(shot_MsRemap PRIVATE KBAY_DEMO_SCENARIO="${PROJECT_SOURCE_DIR}/sim/scenarios/demo.json")
