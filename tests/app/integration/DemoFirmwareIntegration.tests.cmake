# The firmware update of the demo's own devices from their settings pages in
# the program as a user runs it (labels "integration", "firmware" and "firmware-hid"):
# against a local firmware service, through the devices' update interfaces on
# the simulator.
kbay_add_test(NAME tst_RunningDemoFirmwareUpdate TIMEOUT 600 QT_LEAK_STACKS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_RunningDemoFirmwareUpdate.cpp ${CMAKE_CURRENT_LIST_DIR}/DemoProgramRig.h
            ${CMAKE_CURRENT_LIST_DIR}/DemoFirmwareOffer.h
            ${CMAKE_CURRENT_LIST_DIR}/ProgramRig.h ${CMAKE_CURRENT_LIST_DIR}/QmlWarningRecorder.h
    LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform
    LABELS integration firmware firmware-hid
    DEFINITIONS KBAY_DEMO_SCENARIO="${PROJECT_SOURCE_DIR}/sim/scenarios/demo.json")
set_property(TEST tst_RunningDemoFirmwareUpdate APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")
