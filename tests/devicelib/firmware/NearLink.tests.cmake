# The NearLink update path: the conversions and CRCs of its frames and package
# head, the FWPKG package reader on packages the test writes in both layouts,
# and the burner's command frames and boot-mode interface ids.
foreach(test tst_DataConvertor tst_FwpkgPackage tst_NearLinkBurnFrame)
    kbay_add_test(NAME ${test} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${test}.cpp ${CMAKE_CURRENT_LIST_DIR}/FwpkgBuilder.h
                  LIBS ZorviDevice ZorviSim ZorviPlatform LABELS firmware firmware-nearlink)
endforeach()
