# The WCH and CH585 upgraders over the simulated WCH parts, through the real
# HID transport on the hidraw-mode simulator with the fake clock: frames and
# progress, package checks, boot-loader search and the fault tables.
foreach(test tst_WchUpgrade tst_Ch585Upgrade)
    kbay_add_test(NAME ${test} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${test}.cpp
                  ${CMAKE_CURRENT_LIST_DIR}/WchFixture.h ${CMAKE_CURRENT_LIST_DIR}/UpgradeRecorder.h
                  LIBS ZorviDevice ZorviSim ZorviPlatform LABELS firmware firmware-hid)
endforeach()
