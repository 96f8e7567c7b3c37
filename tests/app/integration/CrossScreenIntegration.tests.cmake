# The cross-screen mouse in the running program on a simulated LW760 through its
# receiver: the Cross-device page, its exchanges, modes and switches, the edge
# switch on the fake pointer, unplugging and plugging in again.
kbay_add_test(NAME tst_RunningCrossScreen TIMEOUT 300 QT_LEAK_STACKS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_RunningCrossScreen.cpp ${CMAKE_CURRENT_LIST_DIR}/ProgramRig.h
    LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform LABELS integration crossscreen)
set_property(TEST tst_RunningCrossScreen APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")
