# The demo's KX9PRO updated from its settings page through its serial boot
# loader (a pseudo-terminal port of the simulator), against a local firmware
# service; unplugged in the middle of the transfer, then the retry.
kbay_add_test(NAME tst_RunningSerialDfuUpdate TIMEOUT 600 QT_LEAK_STACKS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_RunningSerialDfuUpdate.cpp ${CMAKE_CURRENT_LIST_DIR}/DemoProgramRig.h
            ${CMAKE_CURRENT_LIST_DIR}/DemoFirmwareOffer.h ${CMAKE_CURRENT_LIST_DIR}/ProgramRig.h
            ${CMAKE_CURRENT_LIST_DIR}/QmlWarningRecorder.h
    LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform
    LABELS integration firmware firmware-serial
    DEFINITIONS KBAY_DEMO_SCENARIO="${PROJECT_SOURCE_DIR}/sim/scenarios/demo.json")
set_property(TEST tst_RunningSerialDfuUpdate APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")
