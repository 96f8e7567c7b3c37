# The simulated USB bus and audio devices the driver's tests run on.
kbay_add_test(NAME tst_SimUsbBus SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_SimUsbBus.cpp
    LIBS ZORVI_TZ4 ZorviUsbSim DriverTestSupport LABELS driver driver-base)
