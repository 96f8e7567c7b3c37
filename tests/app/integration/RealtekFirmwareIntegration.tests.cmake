# A Realtek mouse's firmware update in the program as a user runs it (labels
# "integration" and "firmware-headset-realtek"): built by the construction path
# that main uses, on the simulated KX9PRO HSDM with its update collection, the
# stack and app packages on a local https firmware service.
kbay_add_test(NAME tst_RunningRealtekFirmwareUpdate TIMEOUT 300 QT_LEAK_STACKS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_RunningRealtekFirmwareUpdate.cpp ${CMAKE_CURRENT_LIST_DIR}/ProgramRig.h
            ${CMAKE_CURRENT_LIST_DIR}/MouseUpdateRoad.h
    LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform LABELS integration firmware-headset-realtek
    INCLUDES ${PROJECT_SOURCE_DIR}/tests/app/shell)
set_property(TEST tst_RunningRealtekFirmwareUpdate APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")
