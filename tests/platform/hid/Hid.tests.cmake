# The HID seam: report descriptors, the Windows-form paths of the collections,
# the sysfs readings and the hidraw backend over the simulator's nodes, in a
# program of their own (tests_platform_hid) that links the device library and
# the simulator.
kbay_add_test(NAME tst_HidrawPathLayer PROGRAM hid
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_HidrawPathLayer.cpp
    LIBS ZorviHid
    LABELS registry transport)

kbay_add_test(NAME tst_HidrawSysfs PROGRAM hid
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_HidrawSysfs.cpp
    LIBS ZorviHid
    LABELS transport)

kbay_add_test(NAME tst_HidReportDescriptor PROGRAM hid
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_HidReportDescriptor.cpp
    LIBS ZorviHid
    LABELS transport)

kbay_add_test(NAME tst_HidrawBackend PROGRAM hid
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_HidrawBackend.cpp
    LIBS ZorviDevice ZorviSim ZorviPlatform
    LABELS transport)
