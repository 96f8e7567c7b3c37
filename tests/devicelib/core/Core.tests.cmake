# The device core: the device object, its operation table and defaults, result
# maps, unsolicited reports and configuration records, over the simulator.
set(core_tests
    tst_BaseDeviceConfigRecords
    tst_BaseDeviceCore
    tst_BaseDeviceOperationTable
    tst_BaseDeviceQueries
    tst_BaseDeviceReports
    tst_BaseDeviceWorkingDefaults
)
foreach(test ${core_tests})
    kbay_add_test(NAME ${test} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${test}.cpp
                  ${CMAKE_CURRENT_LIST_DIR}/CoreTestFixture.h
                  LIBS ZorviDevice ZorviSim ZorviPlatform LABELS core
                  DEFINITIONS BASEDEVICE_HEADER="${PROJECT_SOURCE_DIR}/devicelib/core/BaseDevice.h"
                  OPERATION_LIST="${CMAKE_CURRENT_LIST_DIR}/BaseDeviceOperations.txt")
endforeach()
