# The firmware update of the demo's "TZ6" headset (its Viroved module) from its
# settings page in the program as a user runs it (labels "integration" and
# "firmware-headset-realtek"): against a local firmware service, through the
# module's interfaces on the simulator, with its unplugging mid-transfer. On the X
# server (GUI): it takes screenshots of the progress window.
kbay_add_test(NAME tst_RunningVirovedUpdate TIMEOUT 300 GUI QT_LEAK_STACKS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_RunningVirovedUpdate.cpp ${CMAKE_CURRENT_LIST_DIR}/DemoProgramRig.h
            ${CMAKE_CURRENT_LIST_DIR}/ProgramRig.h ${CMAKE_CURRENT_LIST_DIR}/QmlWarningRecorder.h
    LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform
    LABELS integration firmware-headset-realtek
    DEFINITIONS KBAY_DEMO_SCENARIO="${PROJECT_SOURCE_DIR}/sim/scenarios/demo.json")
set_property(TEST tst_RunningVirovedUpdate APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")
