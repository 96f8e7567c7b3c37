# The Viroved module upgrader over the simulated headset's module, through the
# real HID transport on the hidraw-mode simulator with the fake clock: frames
# and progress, a busy module, package checks, the fault table with its retry,
# and the device object's firmware operation for chip type 12.
kbay_add_test(NAME tst_VirovedUpgrade SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_VirovedUpgrade.cpp
              ${CMAKE_CURRENT_LIST_DIR}/WchFixture.h ${CMAKE_CURRENT_LIST_DIR}/UpgradeRecorder.h
              LIBS ZorviDevice ZorviSim ZorviPlatform LABELS firmware firmware-headset-realtek)
