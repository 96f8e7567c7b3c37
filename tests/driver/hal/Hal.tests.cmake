# The hardware layer's core on a fixture hardware class and adapter: the unit
# and stream-engine lists, the jack table, the linking of selector chains and
# stream engines, a start-up that fails leaving nothing, and the choice of the
# hardware class by the selection table.
kbay_add_test(NAME tst_HalBase SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_HalBase.cpp
    LIBS ZORVI_TZ4 DriverTestSupport LABELS driver driver-base)
kbay_add_test(NAME tst_HalSelection SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_HalSelection.cpp
    LIBS ZORVI_TZ4 DriverTestSupport LABELS driver driver-base)
