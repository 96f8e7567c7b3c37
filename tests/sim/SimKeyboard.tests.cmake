kbay_add_test(NAME tst_SimKeyboard
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_SimKeyboard.cpp
    LIBS ZorviDevice ZorviSim ZorviPlatform
    LABELS sim keyboard keyboard-family
    DEFINITIONS
    KBAY_DEMO_SCENARIO="${PROJECT_SOURCE_DIR}/sim/scenarios/demo.json"
    KBAY_ANALOG_SCENARIO="${PROJECT_SOURCE_DIR}/sim/scenarios/analog-keyboard.json")
