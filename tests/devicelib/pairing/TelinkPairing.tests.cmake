# Telink receiver pairing: the two-phase Telink procedure, the Telink 83 mice and
# the Telink mouse with its authentication code, on simulated Telink receivers.
kbay_add_test(NAME tst_DevicePairingForTelink
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_DevicePairingForTelink.cpp ${CMAKE_CURRENT_LIST_DIR}/TelinkPairingRig.h
    LIBS ZorviDevice ZorviSim ZorviPlatform LABELS pairing)
kbay_add_test(NAME tst_DevicePairingForTelinkMouse
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_DevicePairingForTelinkMouse.cpp ${CMAKE_CURRENT_LIST_DIR}/TelinkPairingRig.h
    LIBS ZorviDevice ZorviSim ZorviPlatform LABELS pairing)
