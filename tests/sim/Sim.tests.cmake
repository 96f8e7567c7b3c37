kbay_add_test(NAME tst_SimScenario
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_SimScenario.cpp
    LIBS ZorviDevice ZorviSim ZorviPlatform
    LABELS transport sim
    DEFINITIONS
    KBAY_SINGLE_MOUSE_SCENARIO="${PROJECT_SOURCE_DIR}/sim/scenarios/single-mouse.json"
    KBAY_DEMO_SCENARIO="${PROJECT_SOURCE_DIR}/sim/scenarios/demo.json")
