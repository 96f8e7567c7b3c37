# Every page of every demo device at the window's smallest size and maximised on
# the screen, in both themes (labels "pagefaults", "integration" and
# "screenshots"): empty areas, overlapping and cut texts. On the X server of
# xvfb-run (1920 × 1080 in the test run); KBAY_PAGE_SHOTS=<folder> keeps the grabs.
kbay_add_test(NAME tst_PageScreenshots TIMEOUT 600 QT_LEAK_STACKS GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_PageScreenshots.cpp ${CMAKE_CURRENT_LIST_DIR}/ScenarioProgramRig.h
    LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform LABELS pagefaults integration screenshots
    DEFINITIONS KBAY_DEMO_SCENARIO="${PROJECT_SOURCE_DIR}/sim/scenarios/demo.json")
set_property(TEST tst_PageScreenshots APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software"
    "QTEST_FUNCTION_TIMEOUT=580000")
