# The simulated boot loaders' serial port: a pseudo-terminal pair listed under the
# boot loader's USB ids, opened by the real serial channel.
kbay_add_test(NAME tst_SimSerialPort
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_SimSerialPort.cpp
    LIBS ZorviDevice ZorviSim ZorviPlatform
    LABELS sim firmware-serial)
