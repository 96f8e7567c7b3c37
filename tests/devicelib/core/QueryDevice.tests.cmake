kbay_add_test(NAME tst_QueryDevice
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_QueryDevice.cpp
    LIBS ZorviDevice ZorviSim ZorviPlatform
    LABELS registry)
