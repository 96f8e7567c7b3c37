# The audio-chip headset's over-the-air update: its report and packet codec,
# and the upgrader against the simulated headset's OTA target through the
# real HID transport on the hidraw-mode simulator with the test clock.
kbay_add_test(NAME tst_SolvaneOtaCodec
              SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_SolvaneOtaCodec.cpp
              LIBS ZorviDevice ZorviPlatform LABELS firmware firmware-headset-realtek)
kbay_add_test(NAME tst_SolvaneUpgrade
              SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_SolvaneUpgrade.cpp
                      ${CMAKE_CURRENT_LIST_DIR}/SolvaneUpgradeRig.h
                      ${CMAKE_CURRENT_LIST_DIR}/UpgraderRun.h
              LIBS ZorviDevice ZorviSim ZorviPlatform LABELS firmware firmware-headset-realtek)
