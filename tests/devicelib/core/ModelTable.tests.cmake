kbay_add_test(NAME tst_DeviceModelTable
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_DeviceModelTable.cpp
    LIBS ZorviDevice
    LABELS registry)
target_compile_definitions(tst_DeviceModelTable PRIVATE
    KNOWN_PRODUCT_IDS="${CMAKE_CURRENT_LIST_DIR}/known-product-ids.csv")
