# The demo's updates from the settings pages (labels "integration", "firmware",
# "firmware-hid" and "pagefaults"): against the demo's simulated firmware
# service, through the devices' update interfaces on the simulator, watched on
# the main view's progress popup; and the download bounds that end a run.
kbay_add_test(NAME tst_RunningDemoUpdates TIMEOUT 600 QT_LEAK_STACKS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_RunningDemoUpdates.cpp ${CMAKE_CURRENT_LIST_DIR}/DemoProgramRig.h
            ${CMAKE_CURRENT_LIST_DIR}/ProgramRig.h ${CMAKE_CURRENT_LIST_DIR}/QmlWarningRecorder.h
    LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviSimService ZorviPlatform
    LABELS integration firmware firmware-hid pagefaults
    DEFINITIONS KBAY_DEMO_SCENARIO="${PROJECT_SOURCE_DIR}/sim/scenarios/demo.json")
set_property(TEST tst_RunningDemoUpdates APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software"
    "QTEST_FUNCTION_TIMEOUT=580000")
