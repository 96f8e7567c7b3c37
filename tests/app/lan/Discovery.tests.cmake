# LAN node discovery, each class in a network namespace of its own (only the
# loopback interface, with multicast): nothing it sends reaches the machine's
# LAN. Where user namespaces are refused the classes skip saying so.
# KBAY_LAN_FUZZ_SEED repeats the random datagrams of tst_PeerNetLanFuzz.
set(lan_namespace ${CMAKE_CURRENT_LIST_DIR}/netns/run-in-lan-namespace.sh)
kbay_add_test(NAME tst_PeerNetLan SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_PeerNetLan.cpp
              ${CMAKE_CURRENT_LIST_DIR}/LanTestDiscovery.h ${CMAKE_CURRENT_LIST_DIR}/LanTestTls.h
              LIBS KBayLan Qt5::Network LABELS lan PROGRAM discovery WRAPPER ${lan_namespace})
kbay_add_test(NAME tst_PeerNetLanFuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_PeerNetLanFuzz.cpp
              ${CMAKE_CURRENT_LIST_DIR}/LanTestDiscovery.h ${CMAKE_CURRENT_LIST_DIR}/LanTestFuzzSeed.h ${CMAKE_CURRENT_LIST_DIR}/LanTestTls.h
              LIBS KBayLan Qt5::Network LABELS lan lan-fuzz PROGRAM discovery WRAPPER ${lan_namespace})
