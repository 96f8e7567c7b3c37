kbay_add_test(NAME tst_DeviceModelTable
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_DeviceModelTable.cpp
    LIBS ZorviDevice
    LABELS registry
    DEFINITIONS KNOWN_PRODUCT_IDS="${CMAKE_CURRENT_LIST_DIR}/known-product-ids.csv")
