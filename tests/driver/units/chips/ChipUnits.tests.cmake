# The chips' own terminals, feature, selector and DSP units on simulated chip
# headsets started through the driver's entry points (ChipTestSupport comes
# from tests/driver/chips).
foreach(test tst_ChipTerminals tst_ChipDspUnits)
    kbay_add_test(NAME ${test} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${test}.cpp
        LIBS ChipTestSupport DriverTestSupport ZORVI_TZ4 ZorviUsbSim LABELS driver driver-units-chips)
endforeach()
