# The keyboard hook the macro recorder listens to: the Linux layer's translation
# and event filter, and the fake's listener count.
kbay_add_test(NAME tst_InputHook QT_LEAK_STACKS SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_InputHook.cpp
    LIBS ZorviPlatform LABELS platform mouseremap mousepages)
# The desktop-wide hooks sit in the GUI's library (the device-library-only build
# leaves them out, and these tests with them).
if(TARGET KBayApp)
# The desktop-wide hook on X11 under Xvfb, with XTest keys and buttons.
pkg_check_modules(XTEST_KEYS REQUIRED IMPORTED_TARGET x11 xtst)
kbay_add_test(NAME tst_X11InputHook GUI PROGRAM desktop SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_X11InputHook.cpp
    LIBS KBayApp PkgConfig::XTEST_KEYS LABELS desktop platform mouseremap)
# The screen-edge watcher on the X11 pointer under Xvfb, with XTest motion.
kbay_add_test(NAME tst_X11PointerHook GUI PROGRAM desktop SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_X11PointerHook.cpp
    LIBS KBayApp PkgConfig::XTEST_KEYS LABELS desktop platform)
# Both move the display's focus, pointer, keys and buttons for real: under one
# xvfb-run every test of a ctest run shares the display, so they run alone.
set_tests_properties(tst_X11InputHook tst_X11PointerHook PROPERTIES RUN_SERIAL TRUE)
endif()
