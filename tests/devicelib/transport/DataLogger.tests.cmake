kbay_add_test(NAME tst_DataLogger
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_DataLogger.cpp
    LIBS ZorviDevice
    LABELS transport)
