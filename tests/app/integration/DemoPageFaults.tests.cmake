# The demo's devices in the running program: the device list's type icons, the
# pages a screen station offers, the mouse and keyboard remap pages' pictures
# and captions, the knob boxes beside the keys, the battery card and the
# product colour panel.
kbay_add_test(NAME tst_DemoPageFaults TIMEOUT 600 QT_LEAK_STACKS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_DemoPageFaults.cpp ${CMAKE_CURRENT_LIST_DIR}/ProgramRig.h
    LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform
    LABELS pagefaults devicelist mouseremap kbremap integration
    DEFINITIONS KBAY_DEMO_SCENARIO="${PROJECT_SOURCE_DIR}/sim/scenarios/demo.json")
set_property(TEST tst_DemoPageFaults APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")

# The screenshot program of the pages these tests cover (not a test):
# shot_DemoPages <output folder> [light|dark], each page at the window's first
# size and at 1920x1080.
add_executable(shot_DemoPages ${CMAKE_CURRENT_LIST_DIR}/shot_DemoPages.cpp)
target_link_libraries(shot_DemoPages PRIVATE KBayShot KBayApp ZorviSim KBayResources)
target_compile_definitions(shot_DemoPages PRIVATE KBAY_DEMO_SCENARIO="${PROJECT_SOURCE_DIR}/sim/scenarios/demo.json")
