# The serial channel on a pseudo-terminal pair: the test holds the master end and
# plays the device; the channel opens the slave end as its port.
kbay_add_test(NAME tst_SerialPortManager
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_SerialPortManager.cpp
    LIBS ZorviDevice util
    LABELS transport)
