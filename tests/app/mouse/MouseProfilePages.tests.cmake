# The mice of the demo scenario with device profiles of their own, in the running
# program: the remap page lists their buttons over their pictures, the KX7SE's
# parameter page shows its panels without holes.
kbay_add_test(NAME tst_MouseProfilePages TIMEOUT 300
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_MouseProfilePages.cpp ${CMAKE_CURRENT_LIST_DIR}/ShownItem.h
            ${PROJECT_SOURCE_DIR}/tests/app/integration/ProgramRig.h
    LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform
    LABELS pagefaults mouseremap mousepages integration
    INCLUDES ${PROJECT_SOURCE_DIR}/tests/app/integration
    DEFINITIONS KBAY_DEMO_SCENARIO="${PROJECT_SOURCE_DIR}/sim/scenarios/demo.json")
set_property(TEST tst_MouseProfilePages APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")
