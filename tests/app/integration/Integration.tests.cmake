# The program as a user runs it (label "integration"): built by the construction
# path that main uses, with its own threads and main view, on simulated devices.
# The program's resources (pages, pictures, device profiles) are linked.
kbay_add_test(NAME tst_RunningProgram TIMEOUT 300 QT_LEAK_STACKS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_RunningProgram.cpp ${CMAKE_CURRENT_LIST_DIR}/ProgramRig.h
    LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform LABELS integration)
# Offscreen windows have no OpenGL: the main view renders in software.
set_property(TEST tst_RunningProgram APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")
