# The topology units and the topology miniport: filters built from graphs of
# base units, the property handlers' ladders and refusals, and UAC 1.0
# headsets started through the driver on the simulated bus (their units'
# requests, settings, type selection, change reports and plugs).
kbay_add_test(NAME tst_TopologyMiniport SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_TopologyMiniport.cpp
    LIBS ZORVI_TZ4 ZorviUsbSim DriverTestSupport LABELS driver driver-units)
kbay_add_test(NAME tst_Uac10Units SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_Uac10Units.cpp
    LIBS ZORVI_TZ4 ZorviUsbSim DriverTestSupport LABELS driver driver-units)
# The channel conversion unit of the 8427X2's render streams.
kbay_add_test(NAME tst_ChannelConversion SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_ChannelConversion.cpp
    LIBS ZORVI_TZ4 ZorviUsbSim DriverTestSupport LABELS driver driver-units-uac2)
# The UAC 2.0 units on 2.0 and 8427X1 headsets started through the driver,
# and the 8427X1's surround-headphone unit on the render path.
kbay_add_test(NAME tst_Uac20Units SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_Uac20Units.cpp
    LIBS ZORVI_TZ4 ZorviUsbSim DriverTestSupport LABELS driver driver-units-uac2)
kbay_add_test(NAME tst_SurroundHeadPhoneUnit SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_SurroundHeadPhoneUnit.cpp
    LIBS ZORVI_TZ4 ZorviUsbSim DriverTestSupport LABELS driver driver-units-uac2)
