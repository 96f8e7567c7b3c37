# The maker's audio chips on the simulated bus, loaded through the driver's
# entry points: the hardware class chosen for every row of the selection, the
# chip probes, feature records, device switch and register requests, and the
# chip parses' units, streams and formats.
if(NOT TARGET ChipTestSupport)
    add_library(ChipTestSupport STATIC ${CMAKE_CURRENT_LIST_DIR}/ChipRig.cpp ${CMAKE_CURRENT_LIST_DIR}/ChipRig.h)
    target_include_directories(ChipTestSupport PUBLIC ${CMAKE_CURRENT_LIST_DIR})
    target_link_libraries(ChipTestSupport PUBLIC DriverTestSupport ZORVI_TZ4 ZorviUsbSim)
endif()
foreach(test tst_ChipSelection tst_ChipProbes tst_ChipParsing)
    kbay_add_test(NAME ${test} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${test}.cpp
        LIBS ChipTestSupport DriverTestSupport ZORVI_TZ4 ZorviUsbSim LABELS driver driver-chips)
endforeach()
