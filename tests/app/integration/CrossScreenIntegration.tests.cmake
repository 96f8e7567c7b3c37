# The cross-screen mouse in the running program on a simulated LW760 through its
# receiver: the Cross-device page, its exchanges, modes and switches, the edge
# switch on the fake pointer, unplugging and plugging in again; in LAN mode the
# pairing with another PC (a second controller over TLS on 127.0.61.3) and the
# clipboard sent to it after the edge switch.
kbay_add_test(NAME tst_RunningCrossScreen TIMEOUT 300 QT_LEAK_STACKS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_RunningCrossScreen.cpp ${CMAKE_CURRENT_LIST_DIR}/ProgramRig.h
            ${CMAKE_CURRENT_LIST_DIR}/CrossScreenLanPairing.h
            ${PROJECT_SOURCE_DIR}/tests/app/crossscreen/CloudClipboardRig.h
            ${PROJECT_SOURCE_DIR}/tests/app/crossscreen/FakeLanNode.h
            ${PROJECT_SOURCE_DIR}/tests/app/clipboard/ClipboardTestSlots.cpp
    LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform LABELS integration crossscreen
    INCLUDES ${PROJECT_SOURCE_DIR}/tests/app/crossscreen ${PROJECT_SOURCE_DIR}/tests/app/clipboard)
set_property(TEST tst_RunningCrossScreen APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")
# The same pairing on the desktop's X11 clipboard under Xvfb, both PCs' clipboard
# managers the program's own over TLS on 127.0.62: the other PC sends its
# clipboard holding a file, and another program on the display (an X connection
# of its own) pastes it from the program's CLIPBOARD while the file comes. It owns
# the display's clipboard while it runs.
pkg_check_modules(XCB_RUNNING_CLIPBOARD REQUIRED IMPORTED_TARGET xcb)
kbay_add_test(NAME tst_RunningClipboardPaste GUI TIMEOUT 300 QT_LEAK_STACKS PROGRAM clipboard_x11
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_RunningClipboardPaste.cpp ${CMAKE_CURRENT_LIST_DIR}/ProgramRig.h
            ${CMAKE_CURRENT_LIST_DIR}/CrossScreenLanPairing.h
            ${PROJECT_SOURCE_DIR}/tests/app/crossscreen/CloudClipboardRig.h
            ${PROJECT_SOURCE_DIR}/tests/app/crossscreen/FakeLanNode.h
            ${PROJECT_SOURCE_DIR}/tests/app/clipboard/ClipboardTestSlots.cpp
            ${PROJECT_SOURCE_DIR}/tests/support/XcbSelectionRequester.cpp
            ${PROJECT_SOURCE_DIR}/tests/support/XcbSelectionRequester.h
    LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform PkgConfig::XCB_RUNNING_CLIPBOARD
    LABELS integration crossscreen clipboard
    INCLUDES ${PROJECT_SOURCE_DIR}/tests/app/crossscreen ${PROJECT_SOURCE_DIR}/tests/app/clipboard)
set_tests_properties(tst_RunningClipboardPaste PROPERTIES RESOURCE_LOCK x11Clipboard)
# Two PCs of one cross-screen mouse as two running programs (crossscreen_pc), each
# on an X display of its own with its simulated LW760 and its LAN address on
# loopback, in the LAN tests' network namespace: discovery, the approval on both,
# the edge switch and the clipboard reaching the other PC; a third, unapproved PC
# with the same mouse gets nothing. Skips, saying why, where namespaces are refused.
pkg_check_modules(XTEST_CROSSSCREEN_PC REQUIRED IMPORTED_TARGET x11 xtst)
add_executable(crossscreen_pc EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/CrossScreenPc.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProgramRig.h)
target_link_libraries(crossscreen_pc PRIVATE KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform
    PkgConfig::XTEST_CROSSSCREEN_PC Qt5::Test)
target_include_directories(crossscreen_pc PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${PROJECT_SOURCE_DIR}/tests/app/mouse)
kbay_add_test(NAME tst_CrossScreenLan TIMEOUT 200 SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_CrossScreenLan.cpp
    LIBS KBayLan Qt5::Network LABELS integration crossscreen lan PROGRAM crossscreen_lan
    INCLUDES ${PROJECT_SOURCE_DIR}/tests/app/lan
    DEFINITIONS "KBAY_CROSS_SCREEN_PC=\"$<TARGET_FILE:crossscreen_pc>\"" KBAY_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    DEPENDS crossscreen_pc
    WRAPPER ${PROJECT_SOURCE_DIR}/tests/app/lan/netns/run-in-lan-namespace.sh)
