# The driver's isochronous streams on the simulated bus: the stream engine's
# formats, units and passes, the USB Audio Class 1.0 and 2.0 render and
# capture streams, their clients, recovery and unplug, and the chips' streams.
foreach(test_class tst_StreamEngine tst_UacStreams tst_StreamClients tst_StreamRecovery tst_ChipStreams)
    kbay_add_test(NAME ${test_class} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${test_class}.cpp
        LIBS ZORVI_TZ4 ZorviUsbSim DriverTestSupport LABELS driver driver-stream)
endforeach()
# ASIO buffers on a started headset: mapping into the host, geometry, start,
# buffer events, render data played, capture data in the host's view, stop,
# unmapping, a host writing its header.
kbay_add_test(NAME tst_AsioBuffers SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_AsioBuffers.cpp
    LIBS ZORVI_TZ4 ZorviUsbSim DriverTestSupport LABELS driver driver-asio)
# The WaveRT filters and streams of a headset started by the driver, through
# the port class's WaveRT port: filter, ranges, negotiation, render, capture,
# positions and packets, the hand-over to ASIO and back.
kbay_add_test(NAME tst_WaveRT SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_WaveRT.cpp
    LIBS ZORVI_TZ4 ZorviUsbSim DriverTestSupport LABELS driver driver-wavert)
