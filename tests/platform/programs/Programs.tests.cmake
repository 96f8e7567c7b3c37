# What the foreground window's program is named by: the version block of a
# .exe, the process's program, the desktop entries, and no display.
kbay_add_test(NAME tst_ForegroundProgram SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_ForegroundProgram.cpp
    LIBS ZorviPlatform LABELS platform profiles)
