# A Telink mouse's firmware update in the program as a user runs it (labels
# "integration", "firmware" and "firmware-hid"): built by the construction path that main
# uses, on the simulated LW760 with its update interface, against a local https
# firmware service.
kbay_add_test(NAME tst_RunningFirmwareUpdate TIMEOUT 300 QT_LEAK_STACKS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_RunningFirmwareUpdate.cpp ${CMAKE_CURRENT_LIST_DIR}/ProgramRig.h
            ${CMAKE_CURRENT_LIST_DIR}/MouseUpdateRoad.h
    LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform LABELS integration firmware firmware-hid
    INCLUDES ${PROJECT_SOURCE_DIR}/tests/app/shell)
set_property(TEST tst_RunningFirmwareUpdate APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")

# A NearLink mouse's firmware update in the program as a user runs it (labels
# "integration", "firmware" and "firmware-nearlink"): the simulated KX7ULTRA NL
# on its cable restarts into its boot mode, which is burned from an FWPKG package
# served by a local https firmware service.
kbay_add_test(NAME tst_RunningNearLinkUpdate TIMEOUT 300 QT_LEAK_STACKS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_RunningNearLinkUpdate.cpp ${CMAKE_CURRENT_LIST_DIR}/ProgramRig.h
            ${CMAKE_CURRENT_LIST_DIR}/MouseUpdateRoad.h
    LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform LABELS integration firmware firmware-nearlink
    INCLUDES ${PROJECT_SOURCE_DIR}/tests/app/shell)
set_property(TEST tst_RunningNearLinkUpdate APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")
