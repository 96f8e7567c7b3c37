# A Telink mouse's firmware update in the program as a user runs it (labels
# "integration", "firmware" and "firmware-hid"): built by the construction path that main
# uses, on the simulated LW760 with its update interface, against a local https
# firmware service.
kbay_add_test(NAME tst_RunningFirmwareUpdate TIMEOUT 300 QT_LEAK_STACKS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_RunningFirmwareUpdate.cpp ${CMAKE_CURRENT_LIST_DIR}/ProgramRig.h
    LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform LABELS integration firmware firmware-hid
    INCLUDES ${PROJECT_SOURCE_DIR}/tests/app/shell)
set_property(TEST tst_RunningFirmwareUpdate APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")
