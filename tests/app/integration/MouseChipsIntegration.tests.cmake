# A Nordic-54 mouse in the program as a user runs it (labels "integration" and
# "mousechips"): built by the construction path that main uses, on the simulated
# Nordic-54 mouse.
kbay_add_test(NAME tst_RunningNordic54Mouse TIMEOUT 300 QT_LEAK_STACKS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_RunningNordic54Mouse.cpp ${CMAKE_CURRENT_LIST_DIR}/ProgramRig.h
    LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform LABELS integration mousechips mousechips-n54)
set_property(TEST tst_RunningNordic54Mouse APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")

# The NearLink mouse in the running program.
kbay_add_test(NAME tst_RunningNearLinkMouse TIMEOUT 300 QT_LEAK_STACKS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_RunningNearLinkMouse.cpp ${CMAKE_CURRENT_LIST_DIR}/ProgramRig.h
    LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform LABELS integration mousechips mousechips-cafe-nl)
set_property(TEST tst_RunningNearLinkMouse APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")

