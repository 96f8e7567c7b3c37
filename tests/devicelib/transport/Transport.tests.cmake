kbay_add_test(NAME tst_UHid
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_UHid.cpp
    LIBS ZorviDevice ZorviSim ZorviPlatform
    LABELS transport)

kbay_add_test(NAME tst_HidModelMatcher
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_HidModelMatcher.cpp
    LIBS ZorviDevice ZorviSim ZorviPlatform
    LABELS registry transport)
