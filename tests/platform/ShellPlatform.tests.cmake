# Linux layers of the desktop facilities that the application shell uses.
kbay_add_test(NAME tst_ShellPlatform SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_ShellPlatform.cpp
    LIBS ZorviPlatform LABELS shell platform)
