# Production-line pairing and test modes on the simulated wired devices and
# receivers.
kbay_add_test(NAME tst_FactoryPairing SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_FactoryPairing.cpp
    LIBS ZorviDevice ZorviSim ZorviPlatform LABELS production)
kbay_add_test(NAME tst_FactoryPairingCafe SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_FactoryPairingCafe.cpp
    LIBS ZorviDevice ZorviSim ZorviPlatform LABELS production)
kbay_add_test(NAME tst_DeviceTestModeFor54 SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_DeviceTestModeFor54.cpp
    LIBS ZorviDevice ZorviSim ZorviPlatform LABELS production nothinglost)
