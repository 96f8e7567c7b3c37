# The foreground watcher that the per-application profiles follow: on the fake
# foreground window, and on the X11 layer under Xvfb with helper windows.
kbay_add_test(NAME tst_AppGameManager SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_AppGameManager.cpp
    LIBS KBayApp LABELS profiles)
