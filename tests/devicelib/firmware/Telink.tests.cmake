# The Telink over-the-air upgrader against the simulated mouse's boot code,
# through the HID transport on the simulator with the test clock.
kbay_add_test(NAME tst_TelinkUpgrade
              SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_TelinkUpgrade.cpp
                      ${CMAKE_CURRENT_LIST_DIR}/TelinkUpgradeRig.h
                      ${CMAKE_CURRENT_LIST_DIR}/UpgraderRun.h
              LIBS ZorviDevice ZorviSim ZorviPlatform LABELS firmware firmware-hid)
