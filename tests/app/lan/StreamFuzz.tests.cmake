# Random and mutated streams into connections a connect pool accepted, over TLS,
# a fixed count per run; KBAY_LAN_FUZZ_SEED repeats a run's streams.
kbay_add_test(NAME tst_PeerNetStreamFuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_PeerNetStreamFuzz.cpp
              ${CMAKE_CURRENT_LIST_DIR}/LanTestPoolSide.h ${CMAKE_CURRENT_LIST_DIR}/LanTestTls.h
              ${CMAKE_CURRENT_LIST_DIR}/LanTestStreamMaker.h ${CMAKE_CURRENT_LIST_DIR}/LanTestFuzzSeed.h
              LIBS KBayLan Qt5::Network LABELS lan lan-fuzz TIMEOUT 120)
# Random and mutated packages from approved and unapproved certificates at a
# server with a processor and file transfer; after each batch a well-behaved
# client is served within 5 s. At most 20000 inputs or about a minute.
kbay_add_test(NAME tst_PeerNetServerFuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_PeerNetServerFuzz.cpp
              ${CMAKE_CURRENT_LIST_DIR}/LanTestServices.h ${CMAKE_CURRENT_LIST_DIR}/LanTestTls.h
              ${CMAKE_CURRENT_LIST_DIR}/LanTestStreamMaker.h ${CMAKE_CURRENT_LIST_DIR}/LanTestFuzzSeed.h
              LIBS KBayLan Qt5::Network LABELS lan-fuzz TIMEOUT 240)
