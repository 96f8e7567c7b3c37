# The detached programs the headsets start: the Linux runner and the fake's rules.
kbay_add_test(NAME tst_DetachedPrograms SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_DetachedPrograms.cpp
    LIBS ZorviPlatform LABELS platform hsdevice headset)
