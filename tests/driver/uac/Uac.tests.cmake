# Generic USB Audio Class 1.0 and 2.0 headsets on the simulated bus, loaded
# through the driver's entry points: parses, engines, subdevices, interrupts,
# power, renaming, the request hooks and the ASIO router, removal; and bounded
# mutations of the descriptors through the whole probe.
kbay_add_test(NAME tst_Uac10Headset SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_Uac10Headset.cpp
    LIBS ZORVI_TZ4 ZorviUsbSim DriverTestSupport LABELS driver driver-uac)
kbay_add_test(NAME tst_Uac20Headset SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_Uac20Headset.cpp
    LIBS ZORVI_TZ4 ZorviUsbSim DriverTestSupport LABELS driver driver-uac)
kbay_add_test(NAME tst_AdapterDevice SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_AdapterDevice.cpp
    LIBS ZORVI_TZ4 ZorviUsbSim DriverTestSupport LABELS driver driver-uac)
kbay_add_test(NAME tst_UacDescriptorFuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_UacDescriptorFuzz.cpp
    LIBS ZORVI_TZ4 ZorviUsbSim DriverTestSupport LABELS driver driver-fuzz)
kbay_add_test(NAME tst_AsioRequestRouter SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_AsioRequestRouter.cpp
    LIBS ZORVI_TZ4 DriverTestSupport LABELS driver driver-uac)
