# The foreground watcher that the per-application profiles follow: on the fake
# foreground window, and on the X11 layer under Xvfb with helper windows.
kbay_add_test(NAME tst_AppGameManager SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_AppGameManager.cpp
    LIBS KBayApp LABELS profiles)
pkg_check_modules(XCB_WINDOWS REQUIRED IMPORTED_TARGET xcb)
kbay_add_test(NAME tst_ForegroundWatcherX11 GUI SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_ForegroundWatcherX11.cpp
    LIBS KBayApp PkgConfig::XCB_WINDOWS LABELS profiles platform)
