# A screen station in the program as a user runs it (labels "integration" and
# "station"): built by the construction path that main uses, on the simulated
# station and screen controller.
kbay_add_test(NAME tst_RunningStation TIMEOUT 300 QT_LEAK_STACKS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_RunningStation.cpp ${CMAKE_CURRENT_LIST_DIR}/ProgramRig.h
    LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform LABELS integration station
    DEFINITIONS KBAY_DEMO_SCENARIO="${PROJECT_SOURCE_DIR}/sim/scenarios/demo.json")
set_property(TEST tst_RunningStation APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")
