# The demo's devices in the running program: the device list's type icons, the
# pages a screen station offers, the mouse and keyboard remap pages' pictures
# and captions.
kbay_add_test(NAME tst_DemoPageFaults TIMEOUT 300 QT_LEAK_STACKS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_DemoPageFaults.cpp ${CMAKE_CURRENT_LIST_DIR}/ProgramRig.h
    LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform
    LABELS pagefaults devicelist mouseremap kbremap integration
    DEFINITIONS KBAY_DEMO_SCENARIO="${PROJECT_SOURCE_DIR}/sim/scenarios/demo.json")
set_property(TEST tst_DemoPageFaults APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")
