# Random and mutated streams into connections a connect pool accepted, over TLS,
# a fixed count per run; KBAY_LAN_FUZZ_SEED repeats a run's streams.
kbay_add_test(NAME tst_PeerNetStreamFuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_PeerNetStreamFuzz.cpp
              ${CMAKE_CURRENT_LIST_DIR}/LanTestPoolSide.h ${CMAKE_CURRENT_LIST_DIR}/LanTestTls.h
              ${CMAKE_CURRENT_LIST_DIR}/LanTestFuzzSeed.h LIBS KBayLan Qt5::Network LABELS lan lan-fuzz TIMEOUT 120)
