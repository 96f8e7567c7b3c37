# What every driver test program uses: the kernel of one test case, which ends
# with every pool block, registry handle and file closed and no kernel rule
# broken; the units, stream engines, hardware class and adapter of the
# hardware-layer tests; the requests a test sends down a simulated USB device
# stack, and the USB adapter object started on the simulated bus; a simulated
# device loaded through the driver's entry points; an ASIO host on a headset
# whose endpoints take part in ASIO; the clock moved as the threads' work allows;
# a headset loaded through the entry points that plays a tone through WaveRT.
if(NOT TARGET DriverTestSupport)
    add_library(DriverTestSupport STATIC
        ${CMAKE_CURRENT_LIST_DIR}/KernelTestScope.cpp ${CMAKE_CURRENT_LIST_DIR}/KernelTestScope.h
        ${CMAKE_CURRENT_LIST_DIR}/FakeAudioUnit.cpp ${CMAKE_CURRENT_LIST_DIR}/FakeAudioUnit.h
        ${CMAKE_CURRENT_LIST_DIR}/FakeStreamEngine.cpp ${CMAKE_CURRENT_LIST_DIR}/FakeStreamEngine.h
        ${CMAKE_CURRENT_LIST_DIR}/FixtureHal.cpp ${CMAKE_CURRENT_LIST_DIR}/FixtureHal.h
        ${CMAKE_CURRENT_LIST_DIR}/FakeUsbAdapter.cpp ${CMAKE_CURRENT_LIST_DIR}/FakeUsbAdapter.h
        ${CMAKE_CURRENT_LIST_DIR}/UsbTestRequests.cpp ${CMAKE_CURRENT_LIST_DIR}/UsbTestRequests.h
        ${CMAKE_CURRENT_LIST_DIR}/UsbAdapterRig.cpp ${CMAKE_CURRENT_LIST_DIR}/UsbAdapterRig.h
        ${CMAKE_CURRENT_LIST_DIR}/UacDriverRig.cpp ${CMAKE_CURRENT_LIST_DIR}/UacDriverRig.h
        ${CMAKE_CURRENT_LIST_DIR}/FakeTypeNode.cpp ${CMAKE_CURRENT_LIST_DIR}/FakeTypeNode.h
        ${CMAKE_CURRENT_LIST_DIR}/HalNoticeRecorder.cpp ${CMAKE_CURRENT_LIST_DIR}/HalNoticeRecorder.h
        ${CMAKE_CURRENT_LIST_DIR}/ClockPump.cpp ${CMAKE_CURRENT_LIST_DIR}/ClockPump.h
        ${CMAKE_CURRENT_LIST_DIR}/StreamRig.cpp ${CMAKE_CURRENT_LIST_DIR}/StreamRig.h
        ${CMAKE_CURRENT_LIST_DIR}/StreamTestUnits.cpp ${CMAKE_CURRENT_LIST_DIR}/StreamTestUnits.h
        ${CMAKE_CURRENT_LIST_DIR}/AsioHostRig.cpp ${CMAKE_CURRENT_LIST_DIR}/AsioHostRig.h
        ${CMAKE_CURRENT_LIST_DIR}/EntryHeadset.cpp ${CMAKE_CURRENT_LIST_DIR}/EntryHeadset.h)
    # One translation unit a batch, like the product libraries.
    set_target_properties(DriverTestSupport PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${KBAY_UNITY_BATCH_SIZE})
    target_include_directories(DriverTestSupport PUBLIC ${CMAKE_CURRENT_LIST_DIR})
    target_link_libraries(DriverTestSupport PUBLIC ZORVI_TZ4 ZorviUsbSim Qt5::Test)
endif()
