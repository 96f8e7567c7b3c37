# A Telink mouse (LW760) in the running program on the simulated Telink mouse.
kbay_add_test(NAME tst_TelinkMousePages TIMEOUT 300
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_TelinkMousePages.cpp
            ${PROJECT_SOURCE_DIR}/tests/app/integration/ProgramRig.h
    LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform LABELS telink mousepages integration
    INCLUDES ${PROJECT_SOURCE_DIR}/tests/app/integration)
set_property(TEST tst_TelinkMousePages APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")

# The report-rate contract of the Telink mouse classes with the performance and
# parameter page managers.
kbay_add_test(NAME tst_TelinkRateContract
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_TelinkRateContract.cpp
    LIBS KBayApp ZorviSim ZorviPlatform LABELS telinkchips telink mouse)
