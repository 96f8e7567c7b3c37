kbay_add_test(NAME tst_DeviceFactory
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_DeviceFactory.cpp
    LIBS ZorviDevice
    LABELS registry)
