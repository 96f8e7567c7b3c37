# A keyboard's profile in the program as a user runs it (labels "integration" and
# "kbprofile"): built by the construction path that main uses, on the simulated keyboard.
kbay_add_test(NAME tst_RunningKeyboardProfile TIMEOUT 300 QT_LEAK_STACKS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_RunningKeyboardProfile.cpp ${CMAKE_CURRENT_LIST_DIR}/ProgramRig.h
    LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform LABELS integration kbprofile)
set_property(TEST tst_RunningKeyboardProfile APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")
