# The LAN messaging library: the package wire format, the receive state with its
# limits against hostile streams, the thread pools, and the connections, file
# transfer and connect pools on 127.0.0.1.
set(lan_tests
    tst_PeerNetLimits
    tst_PeerNetPackage
    tst_PeerNetReceiveState
    tst_PeerNetThreadPool
    tst_PeerNetConnect
    tst_PeerNetConnectPool
    tst_PeerNetFileTransfer
)
foreach(test ${lan_tests})
    kbay_add_test(NAME ${test} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${test}.cpp
                  ${CMAKE_CURRENT_LIST_DIR}/LanTestEndpoint.cpp ${CMAKE_CURRENT_LIST_DIR}/LanTestEndpoint.h
                  ${CMAKE_CURRENT_LIST_DIR}/LanTestPackages.h ${CMAKE_CURRENT_LIST_DIR}/LanTestFullBacklog.h
                  ${CMAKE_CURRENT_LIST_DIR}/LanTestTls.h ${CMAKE_CURRENT_LIST_DIR}/LanTestPoolSide.h
                  LIBS KBayLan ZorviPlatform ZLIB::ZLIB Qt5::Network LABELS lan)
endforeach()
# Processors, servers and clients: slots served over TLS on 127.0.0.1, the
# approval of peers, the bounds and the ends of servers and clients.
foreach(test tst_PeerNetProcessor tst_PeerNetServer tst_PeerNetClient tst_PeerNetStrangers)
    kbay_add_test(NAME ${test} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${test}.cpp
                  ${CMAKE_CURRENT_LIST_DIR}/LanTestServices.h ${CMAKE_CURRENT_LIST_DIR}/LanTestLog.h
                  ${CMAKE_CURRENT_LIST_DIR}/LanTestTls.h ${CMAKE_CURRENT_LIST_DIR}/LanTestFullBacklog.h
                  LIBS KBayLan Qt5::Network LABELS lan)
endforeach()
# The strangers' load runs for its own 30 s beside the rest of the suite.
set_tests_properties(tst_PeerNetStrangers PROPERTIES TIMEOUT 300)
