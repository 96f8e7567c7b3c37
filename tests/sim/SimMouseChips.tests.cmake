kbay_add_test(NAME tst_SimNordic54Mouse
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_SimNordic54Mouse.cpp
    LIBS ZorviDevice ZorviSim ZorviPlatform
    LABELS sim mousechips mousechips-n54
    DEFINITIONS
    KBAY_DEMO_SCENARIO="${PROJECT_SOURCE_DIR}/sim/scenarios/demo.json")
