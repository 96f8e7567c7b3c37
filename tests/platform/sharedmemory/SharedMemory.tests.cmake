# The named shared blocks between the headset's program and the kit.
kbay_add_test(NAME tst_SharedBlock SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_SharedBlock.cpp
    LIBS ZorviPlatform LABELS platform hsdevice headset nothinglost)
