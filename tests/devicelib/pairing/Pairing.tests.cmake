# Receiver pairing: the generic procedure, the access address and the chip classes
# on the simulated receiver.
kbay_add_test(NAME tst_DevicePairing SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_DevicePairing.cpp
    LIBS ZorviDevice ZorviSim ZorviPlatform LABELS pairing)
kbay_add_test(NAME tst_PairingChips SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_PairingChips.cpp
    LIBS ZorviDevice ZorviSim ZorviPlatform LABELS pairing)
kbay_add_test(NAME tst_SimReceiver SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_SimReceiver.cpp
    LIBS ZorviDevice ZorviSim ZorviPlatform LABELS pairing sim)
