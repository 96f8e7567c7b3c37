# A keyboard in the program as a user runs it (labels "integration" and
# "keyboard"): built by the construction path that main uses, on the simulated
# keyboard.
kbay_add_test(NAME tst_RunningKeyboard TIMEOUT 300 QT_LEAK_STACKS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_RunningKeyboard.cpp ${CMAKE_CURRENT_LIST_DIR}/ProgramRig.h
    LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform LABELS integration keyboard keyboard-family)
set_property(TEST tst_RunningKeyboard APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")
