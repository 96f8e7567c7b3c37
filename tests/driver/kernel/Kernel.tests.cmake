# The kernel layer the driver runs on: levels and the waits they forbid, locks,
# events, the virtual clock with timers, DPCs and work items, the tagged pool,
# the registry and the system files.
kbay_add_test(NAME tst_KernelLayer SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_KernelLayer.cpp
    LIBS ZORVI_TZ4 DriverTestSupport LABELS driver driver-base)
# Request packets: completion up the stack, cancel, the I/O manager's and the
# power manager's requests, the bus interface query.
kbay_add_test(NAME tst_KernelRequests SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_KernelRequests.cpp
    LIBS ZORVI_TZ4 ZorviUsbSim DriverTestSupport LABELS driver driver-base)
# What the WaveRT and ASIO paths use: pages below 4 GiB for an MDL and their
# mappings (a client's view gone after the unmapping), the WaveRT port stream,
# the performance counter, and events referenced by handle with their checks.
kbay_add_test(NAME tst_KernelMemory SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_KernelMemory.cpp
    LIBS ZORVI_TZ4 DriverTestSupport LABELS driver driver-base driver-wavert driver-asio)
