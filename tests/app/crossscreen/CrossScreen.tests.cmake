# The foreground watcher that the per-application profiles follow: on the fake
# foreground window, and on the X11 layer under Xvfb with helper windows.
kbay_add_test(NAME tst_AppGameManager SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_AppGameManager.cpp
    LIBS KBayApp LABELS profiles)
pkg_check_modules(XCB_WINDOWS REQUIRED IMPORTED_TARGET xcb)
kbay_add_test(NAME tst_ForegroundWatcherX11 GUI SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_ForegroundWatcherX11.cpp
    LIBS KBayApp PkgConfig::XCB_WINDOWS LABELS profiles platform)
# The tests that set the active window of the display (the root's
# _NET_ACTIVE_WINDOW) run one at a time: under one xvfb-run every test of a
# ctest run shares the display, and each would see the other's windows in front.
set_tests_properties(tst_ForegroundWatcherX11 PROPERTIES RESOURCE_LOCK x11ActiveWindow)
# The listeners of the macro recorder over the keyboard and mouse-button hook, on
# the fake hook.
kbay_add_test(NAME tst_ListenHandler SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_ListenHandler.cpp
    LIBS KBayApp LABELS desktop mouseremap)
# The screen-edge watcher of the cross-screen mouse on the fake pointer and clock.
kbay_add_test(NAME tst_MouseMoveWatcher SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_MouseMoveWatcher.cpp
    LIBS KBayApp LABELS desktop)
# The cross-screen manager of a simulated LW760 through the device manager and the
# data pipeline, its screen-edge watcher on the fake pointer.

# The same manager on the X11 pointer under Xvfb: XTest pushes the pointer
# against the free right edge and the simulated mouse is switched. It moves the
# display's pointer for real, so it runs alone.
pkg_check_modules(XTEST_CROSSSCREEN REQUIRED IMPORTED_TARGET x11 xtst)
kbay_add_test(NAME tst_CrossScreenX11 GUI QT_LEAK_STACKS PROGRAM x11
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_CrossScreenX11.cpp ${CMAKE_CURRENT_LIST_DIR}/CrossScreenRig.h
            ${CMAKE_CURRENT_LIST_DIR}/FakeCrossScreenLink.h
    LIBS KBayResources KBayApp ZorviSim ZorviPlatform PkgConfig::XTEST_CROSSSCREEN LABELS crossscreen desktop)
set_tests_properties(tst_CrossScreenX11 PROPERTIES RUN_SERIAL TRUE)
# The Cross-device page's logic in QML on stand-ins of its managers.
kbay_add_test(NAME tst_CrossScreenQml QT_LEAK_STACKS SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_CrossScreenQml.cpp
    LIBS KBayResources Qt5::QuickTest Qt5::Quick LABELS crossscreen
    DEFINITIONS CROSS_SCREEN_QML_DIR="${CMAKE_CURRENT_LIST_DIR}/qml")
# The screenshot program of the Cross-device page (not a test):
# shot_CrossScreen <output folder> [light|dark].
add_executable(shot_CrossScreen ${CMAKE_CURRENT_LIST_DIR}/shot_CrossScreen.cpp ${CMAKE_CURRENT_LIST_DIR}/FakeLanNode.h)
target_link_libraries(shot_CrossScreen PRIVATE KBayShot KBayApp ZorviSim KBayResources)
target_compile_definitions(shot_CrossScreen PRIVATE
    KBAY_CROSS_SCREEN_SCENARIO="${PROJECT_SOURCE_DIR}/sim/scenarios/crossscreen-pc1.json")
# The clipboard link and the clipboard sharing controller over a played LAN (the
# fake discovery facade), with recorded managers whose receive slots play the
# peer.
set(cloud_clipboard_support ${CMAKE_CURRENT_LIST_DIR}/CloudClipboardRig.h ${CMAKE_CURRENT_LIST_DIR}/FakeLanNode.h
    ${PROJECT_SOURCE_DIR}/tests/app/clipboard/ClipboardTestSlots.cpp)
# The cross-screen manager of a simulated LW760 through the device manager and the
# data pipeline, its screen-edge watcher on the fake pointer; its clipboard link
# also over the controller on a played LAN.
kbay_add_test(NAME tst_MsCrossScreenManager
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_MsCrossScreenManager.cpp ${CMAKE_CURRENT_LIST_DIR}/CrossScreenRig.h
            ${CMAKE_CURRENT_LIST_DIR}/FakeCrossScreenLink.h ${cloud_clipboard_support}
    LIBS KBayResources KBayApp ZorviSim ZorviPlatform LABELS crossscreen
    INCLUDES ${PROJECT_SOURCE_DIR}/tests/app/clipboard
    DEFINITIONS KBAY_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
kbay_add_test(NAME tst_KCloudClipboard SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_KCloudClipboard.cpp
    ${cloud_clipboard_support}
    LIBS KBayApp ZorviPlatform LABELS crossscreen INCLUDES ${PROJECT_SOURCE_DIR}/tests/app/clipboard)
# The approval of another PC: two controllers with certificates and trust stores
# of their own over TLS on 127.0.58.2 and 127.0.58.3.
kbay_add_test(NAME tst_KCloudClipboardPairing SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_KCloudClipboardPairing.cpp
    ${cloud_clipboard_support}
    LIBS KBayApp ZorviPlatform LABELS crossscreen lan INCLUDES ${PROJECT_SOURCE_DIR}/tests/app/clipboard)
# The discovery facade over the real LAN library, in a network namespace of its
# own (the LAN tests' wrapper); where namespaces are refused it skips saying so.
kbay_add_test(NAME tst_KLanNodeDll4Qt SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_KLanNodeDll4Qt.cpp
    LIBS KBayApp LABELS crossscreen lan PROGRAM discovery
    INCLUDES ${PROJECT_SOURCE_DIR}/tests/app/lan
    WRAPPER ${PROJECT_SOURCE_DIR}/tests/app/lan/netns/run-in-lan-namespace.sh)
