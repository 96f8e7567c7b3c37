# The program on the demo scenario as main builds it (labels "pagefaults" and
# "integration"): the walk through every page of every device and the tray menu,
# failing on every warning, missing picture and device that cannot be entered;
# and a restart on the same folders, which keeps the devices' settings (the
# simulator's memory in the cache folder) and the chosen theme.
kbay_add_test(NAME tst_WalkThroughPages TIMEOUT 600 QT_LEAK_STACKS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_WalkThroughPages.cpp ${CMAKE_CURRENT_LIST_DIR}/ScenarioProgramRig.h
    LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform LABELS pagefaults integration
    DEFINITIONS KBAY_DEMO_SCENARIO="${PROJECT_SOURCE_DIR}/sim/scenarios/demo.json")
# A walk that meets many faults waits out many caps: QtTest's own limit of a test
# function stays below the test's time-out.
set_property(TEST tst_WalkThroughPages APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software"
    "QTEST_FUNCTION_TIMEOUT=580000")
kbay_add_test(NAME tst_RunningRestart TIMEOUT 300 QT_LEAK_STACKS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_RunningRestart.cpp ${CMAKE_CURRENT_LIST_DIR}/ScenarioProgramRig.h
    LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform LABELS pagefaults integration
    DEFINITIONS KBAY_DEMO_SCENARIO="${PROJECT_SOURCE_DIR}/sim/scenarios/demo.json")
set_property(TEST tst_RunningRestart APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")
