# The nRF52 serial update: SLIP, CRC-32 and the request frames; the whole update
# of the simulated KX9PRO through its boot loader's serial port, with the faults
# of the boot loader and of the line, and the retry from the boot loader.
kbay_add_test(NAME tst_SerialDfuFrames
              SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_SerialDfuFrames.cpp
              LIBS ZorviDevice ZorviPlatform LABELS firmware firmware-serial)
kbay_add_test(NAME tst_Nordic52Upgrade
              SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_Nordic52Upgrade.cpp
              LIBS ZorviDevice ZorviSim ZorviPlatform LABELS firmware firmware-serial)
