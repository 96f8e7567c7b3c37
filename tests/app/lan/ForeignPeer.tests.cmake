# The library against the foreign test peer (tests/app/lan/peer), over TLS with its own
# certificate and plain, on 127.0.0.1.
kbay_add_test(NAME tst_PeerNetForeignPeer SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_PeerNetForeignPeer.cpp
              ${CMAKE_CURRENT_LIST_DIR}/LanTestEndpoint.cpp ${CMAKE_CURRENT_LIST_DIR}/LanTestEndpoint.h
              ${CMAKE_CURRENT_LIST_DIR}/LanTestTls.h
              LIBS KBayLan KBayLanTestPeer Qt5::Network LABELS lan)
