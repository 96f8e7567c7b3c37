# The device's firmware operations: the package folder rules per chip type,
# the hooks and the boot-loader command per family (seen in the simulated
# device's written reports), the pauses on the fake clock, the one held
# upgrader and its connections, and the operations of one component, which
# also update a simulated lighting controller, WCH part and station screen to
# the end.
foreach(test tst_FirmwareDispatch tst_FirmwareComponentOperations)
    set(labels firmware firmware-hid)
    if(test STREQUAL "tst_FirmwareComponentOperations")
        list(APPEND labels firmware-headset-realtek)
    endif()
    kbay_add_test(NAME ${test} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${test}.cpp
                  ${CMAKE_CURRENT_LIST_DIR}/DispatchRig.h
                  LIBS ZorviDevice ZorviSim ZorviPlatform LABELS ${labels})
endforeach()
