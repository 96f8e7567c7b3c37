# The driver's registry settings and the INI profile applied at device start.
kbay_add_test(NAME tst_DriverSettings SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_DriverSettings.cpp
    LIBS ZORVI_TZ4 DriverTestSupport LABELS driver driver-base)
kbay_add_test(NAME tst_IniProfile SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_IniProfile.cpp
    LIBS ZORVI_TZ4 DriverTestSupport LABELS driver driver-base)
kbay_add_test(NAME tst_ObjectList SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_ObjectList.cpp
    LIBS ZORVI_TZ4 DriverTestSupport LABELS driver driver-base)
# The USB adapter object on the simulated bus: start, port checks, selective suspend.
kbay_add_test(NAME tst_CUSBDev SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_CUSBDev.cpp
    LIBS ZORVI_TZ4 ZorviUsbSim DriverTestSupport LABELS driver driver-base)
# The private ASIO interface through the request router, from 32- and 64-bit
# hosts: queries, setters, events by handle, settings kept in "Settings".
kbay_add_test(NAME tst_AsioPrivate SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_AsioPrivate.cpp
    LIBS ZORVI_TZ4 ZorviUsbSim DriverTestSupport LABELS driver driver-asio)
