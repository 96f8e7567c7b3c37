# The Nordic upgrader over HID feature reports against the simulated Nordic
# update target: the requests and their bytes, the sync blocks, the package
# checks, the faults at any request and the retry after them.
kbay_add_test(NAME tst_FirmwareUpgradeNordic
              SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_FirmwareUpgradeNordic.cpp
              LIBS ZorviDevice ZorviSim ZorviPlatform LABELS firmware firmware-hid)
