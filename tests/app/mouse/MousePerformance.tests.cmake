# The mouse performance page: its manager over the simulated KX9PRO through the
# data pipeline, its pages in QML, and the page in the running program.
kbay_add_test(NAME tst_MSPerformanceManager SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_MSPerformanceManager.cpp
    LIBS KBayApp ZorviSim ZorviPlatform LABELS mousepages)
kbay_add_test(NAME tst_MousePerformanceQml SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_MousePerformanceQml.cpp
    LIBS KBayResources Qt5::QuickTest Qt5::Quick LABELS mousepages
    DEFINITIONS MOUSE_PERFORMANCE_QML_DIR="${CMAKE_CURRENT_LIST_DIR}/qml/performance")
# The page in the running program; the program's resources are linked.
kbay_add_test(NAME tst_MousePerformanceProgram TIMEOUT 300 QT_LEAK_STACKS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_MousePerformanceProgram.cpp ${CMAKE_CURRENT_LIST_DIR}/ShownItem.h
            ${PROJECT_SOURCE_DIR}/tests/app/integration/ProgramRig.h
    LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform LABELS mousepages
    INCLUDES ${PROJECT_SOURCE_DIR}/tests/app/integration)
set_property(TEST tst_MousePerformanceProgram APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")

# The screenshot program of the performance page (not a test):
#   xvfb-run -a build/tests/shot_MsPerformance <output folder> [light|dark]
add_executable(shot_MsPerformance ${CMAKE_CURRENT_LIST_DIR}/shot_MsPerformance.cpp)
target_link_libraries(shot_MsPerformance PRIVATE KBayShot KBayApp ZorviSim ZorviPlatform Qt5::Test KBayResources)
target_compile_definitions(shot_MsPerformance PRIVATE KBAY_DEMO_SCENARIO="${CMAKE_SOURCE_DIR}/sim/scenarios/demo.json")

# The page's controls in the running program on the variants a simulated mouse
# gets (the game page, the internet-café page of chip type 11): shown first,
# following the mouse, a refused write.
kbay_add_test(NAME tst_MousePerformancePageFaults TIMEOUT 1200 QT_LEAK_STACKS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_MousePerformancePageFaults.cpp ${CMAKE_CURRENT_LIST_DIR}/MousePageProgramRig.h
            ${CMAKE_CURRENT_LIST_DIR}/data/performanceProfiles.qrc
    LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform LABELS pagefaults mousepages
    INCLUDES ${PROJECT_SOURCE_DIR}/tests/app/integration)
# Every row runs the whole program: the table takes longer than Qt's five minutes.
set_property(TEST tst_MousePerformancePageFaults APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software"
    "QTEST_FUNCTION_TIMEOUT=1150000")
# The page's background on a maximised window at every scale.
kbay_add_test(NAME tst_MousePerformanceArea TIMEOUT 300 QT_LEAK_STACKS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_MousePerformanceArea.cpp ${CMAKE_CURRENT_LIST_DIR}/MousePageProgramRig.h
    LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform LABELS pagefaults mousepages
    INCLUDES ${PROJECT_SOURCE_DIR}/tests/app/integration)
set_property(TEST tst_MousePerformanceArea APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")
