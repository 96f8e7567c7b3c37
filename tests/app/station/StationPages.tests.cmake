# The station pages in the running program on simulated stations (labels
# "stpages" and "station"): lighting, settings and the screen's pictures
# through the device manager's rows, the data pipeline and the station classes.
foreach(station_test tst_StationLightingPage tst_StationSettingsPage tst_ScreenDisplayPage)
    kbay_add_test(NAME ${station_test} TIMEOUT 300
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/${station_test}.cpp ${CMAKE_CURRENT_LIST_DIR}/StationPagesRig.h
                ${PROJECT_SOURCE_DIR}/tests/app/integration/ProgramRig.h
        LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform LABELS stpages station
        INCLUDES ${PROJECT_SOURCE_DIR}/tests/app/integration)
    set_property(TEST ${station_test} APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")
endforeach()
# The station pages shown in the program's main view on a simulated RQPR8 with
# its screen, the user acting on the pages' controls (labels "pagefaults" and
# "stpages").
kbay_add_test(NAME tst_StationPagesShown TIMEOUT 600
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_StationPagesShown.cpp ${CMAKE_CURRENT_LIST_DIR}/StationPagesRig.h
            ${PROJECT_SOURCE_DIR}/tests/app/integration/ProgramRig.h
    LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform LABELS pagefaults stpages station
    INCLUDES ${PROJECT_SOURCE_DIR}/tests/app/integration ${PROJECT_SOURCE_DIR}/tests/app/mouse)
set_property(TEST tst_StationPagesShown APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")
# The settings, picture and lighting pages shown first, the user's moves
# followed by the station's own changes, and the station's refusals.
foreach(station_test tst_StationSettingsPageShown tst_ScreenPageShown tst_StationLightingPageShown)
    kbay_add_test(NAME ${station_test} TIMEOUT 600
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/${station_test}.cpp ${CMAKE_CURRENT_LIST_DIR}/StationPagesRig.h
        LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform LABELS pagefaults stpages station
        INCLUDES ${PROJECT_SOURCE_DIR}/tests/app/integration ${PROJECT_SOURCE_DIR}/tests/app/mouse)
    set_property(TEST ${station_test} APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")
endforeach()
# The modules and overview parts a screen station offers after the entry, its
# configuration never asked on the window's thread.
kbay_add_test(NAME tst_StationModules TIMEOUT 600
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_StationModules.cpp ${CMAKE_CURRENT_LIST_DIR}/StationPagesRig.h
    LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform LABELS pagefaults stpages station
    INCLUDES ${PROJECT_SOURCE_DIR}/tests/app/integration ${PROJECT_SOURCE_DIR}/tests/app/mouse)
set_property(TEST tst_StationModules APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")
# Every station model of the model table has its device profile and pictures.
kbay_add_test(NAME tst_StationProfiles SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_StationProfiles.cpp
    LIBS KBayResources KBayApp LABELS pagefaults stpages station)
# The program's default library picture beside the test programs, as beside kbay.
configure_file(${PROJECT_SOURCE_DIR}/app/config/default/screenPicture/Logo.png
               ${CMAKE_CURRENT_BINARY_DIR}/default/screenPicture/Logo.png COPYONLY)

# The lighting page's manager on the demo's "TZ6" headset, entered through the
# device manager as the headset pages' program tests enter it.
kbay_add_test(NAME tst_StationHeadsetLighting TIMEOUT 300
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_StationHeadsetLighting.cpp
    LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform LABELS stpages station
    INCLUDES ${PROJECT_SOURCE_DIR}/tests/app/headset ${PROJECT_SOURCE_DIR}/tests/devicelib/headset
    DEFINITIONS DEMO_SCENARIO="${PROJECT_SOURCE_DIR}/sim/scenarios/demo.json")

# The station's firmware update against a local https firmware service.
kbay_add_test(NAME tst_StationFirmwareUpdate
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_StationFirmwareUpdate.cpp
    LIBS KBayTestSupport KBayApp ZorviPlatform LABELS stpages station
    INCLUDES ${PROJECT_SOURCE_DIR}/tests/app/shell ${PROJECT_SOURCE_DIR}/tests/app/devices)

# The station pages' QML: the name limit, the time field, the drag target, the
# carousel's previews and the lighting page's sliders, with stand-in managers.
kbay_add_test(NAME tst_StationPagesQml SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_StationPagesQml.cpp
    LIBS KBayResources Qt5::QuickTest Qt5::Quick Qt5::QuickControls2 LABELS stpages station
    DEFINITIONS STATION_PAGES_QML_DIR="${CMAKE_CURRENT_LIST_DIR}/qml")

# The screenshot program of the station pages (not a test):
#   xvfb-run -a build/tests/shot_StationPages lighting "U6 PLUS" /tmp/st_lighting.png
#   xvfb-run -a build/tests/shot_StationPages lighting TZ6 /tmp/st_lighting_tz6.png
add_executable(shot_StationPages ${CMAKE_CURRENT_LIST_DIR}/shot_StationPages.cpp)
target_link_libraries(shot_StationPages PRIVATE KBayResources KBayTestSupport)
target_include_directories(shot_StationPages PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${PROJECT_SOURCE_DIR}/tests/app/integration
                           ${PROJECT_SOURCE_DIR}/tests/app/headset ${PROJECT_SOURCE_DIR}/tests/devicelib/headset)
target_compile_definitions(shot_StationPages PRIVATE KBAY_DEMO_SCENARIO="${PROJECT_SOURCE_DIR}/sim/scenarios/demo.json")
target_link_libraries(shot_StationPages PRIVATE KBayApp ZorviSim ZorviPlatform Qt5::Test)
