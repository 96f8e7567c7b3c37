# The Realtek upgrader against the simulated mouse's update collection, through
# the HID transport on the hidraw-mode simulator with the fake clock: offer and
# content reports, both images, package checks, search limits and chip faults.
kbay_add_test(NAME tst_RealtekUpgrade
              SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_RealtekUpgrade.cpp
                      ${CMAKE_CURRENT_LIST_DIR}/RealtekUpgradeRig.h
              LIBS ZorviDevice ZorviSim ZorviPlatform LABELS firmware firmware-headset-realtek)
