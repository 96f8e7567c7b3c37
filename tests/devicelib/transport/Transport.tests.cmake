kbay_add_test(NAME tst_UHid
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_UHid.cpp
    LIBS ZorviDevice ZorviSim ZorviPlatform
    LABELS transport)

kbay_add_test(NAME tst_HidModelMatcher
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_HidModelMatcher.cpp
    LIBS ZorviDevice ZorviSim ZorviPlatform
    LABELS registry transport)

kbay_add_test(NAME tst_HidrawPathLayer
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_HidrawPathLayer.cpp
    LIBS ZorviDevice
    LABELS registry transport)

kbay_add_test(NAME tst_HidrawSysfs
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_HidrawSysfs.cpp
    LIBS ZorviDevice
    LABELS transport)

kbay_add_test(NAME tst_HidReportDescriptor
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_HidReportDescriptor.cpp
    LIBS ZorviDevice
    LABELS transport)

kbay_add_test(NAME tst_HidrawBackend
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_HidrawBackend.cpp
    LIBS ZorviDevice ZorviSim ZorviPlatform
    LABELS transport)
