kbay_add_test(NAME tst_BleDevice
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_BleDevice.cpp
    LIBS ZorviDevice ZorviSim ZorviPlatform
    LABELS ble transport)

kbay_add_test(NAME tst_BleCommunicator
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_BleCommunicator.cpp
    LIBS ZorviDevice ZorviSim ZorviPlatform
    LABELS ble transport)
