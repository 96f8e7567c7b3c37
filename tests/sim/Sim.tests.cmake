kbay_add_test(NAME tst_SimScenario
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_SimScenario.cpp
    LIBS ZorviDevice ZorviSim ZorviPlatform
    LABELS transport sim
    DEFINITIONS
    KBAY_SINGLE_MOUSE_SCENARIO="${PROJECT_SOURCE_DIR}/sim/scenarios/single-mouse.json"
    KBAY_DEMO_SCENARIO="${PROJECT_SOURCE_DIR}/sim/scenarios/demo.json")
# The devices' memory across program starts (labels "sim" and "pagefaults").
kbay_add_test(NAME tst_SimMemoryStore
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_SimMemoryStore.cpp
    LIBS ZorviDevice ZorviSim ZorviPlatform
    LABELS sim pagefaults
    DEFINITIONS
    KBAY_SINGLE_MOUSE_SCENARIO="${PROJECT_SOURCE_DIR}/sim/scenarios/single-mouse.json"
    KBAY_DEMO_SCENARIO="${PROJECT_SOURCE_DIR}/sim/scenarios/demo.json")
