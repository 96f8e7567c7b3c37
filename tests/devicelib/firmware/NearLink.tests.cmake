# The NearLink update path: the conversions and CRCs of its frames and package
# head, the FWPKG package reader on packages the test writes in both layouts,
# the burner's command frames and boot-mode interface ids, and its report
# channel through the HID transport on the simulator with the fake clock.
foreach(test tst_DataConvertor tst_FwpkgPackage tst_NearLinkBurnFrame tst_NearLinkBurnChannel
             tst_NearLinkBurnPlan tst_NearLinkUpgrade)
    kbay_add_test(NAME ${test} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${test}.cpp
                  ${CMAKE_CURRENT_LIST_DIR}/NearLinkBootRig.h
                  LIBS ZorviDevice ZorviSim ZorviPlatform LABELS firmware firmware-nearlink)
endforeach()
