# The clipboard sharing's clipboard side: the file list format, the local
# watcher on the fake clipboard, the data object and stream of a peer's list
# with receive slots that play the peer, the paste into the receive folder, and
# a paste by another program through the real X11 clipboard under Xvfb.
set(clipboard_support
    ${CMAKE_CURRENT_LIST_DIR}/ClipboardTestSlots.cpp ${CMAKE_CURRENT_LIST_DIR}/ClipboardTestSlots.h
    ${CMAKE_CURRENT_LIST_DIR}/ClipboardTestTree.h ${CMAKE_CURRENT_LIST_DIR}/ClipboardTestOwner.h)
foreach(test tst_KClipboardFiles tst_KClipboardDll4Qt tst_KOLEClipboardIObject tst_KOLEClipboardIStream
             tst_KOLEClipboardPaste)
    kbay_add_test(NAME ${test} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${test}.cpp ${clipboard_support}
                  LIBS KBayClipboard LABELS clipboard)
endforeach()

add_executable(clipboard_paste_probe ${CMAKE_CURRENT_LIST_DIR}/ClipboardPasteProbe.cpp)
target_link_libraries(clipboard_paste_probe PRIVATE Qt5::Gui)
# Its other programs also ask over an X connection of their own
# (XcbSelectionRequester), from threads of their own.
pkg_check_modules(XCB_CLIPBOARD REQUIRED IMPORTED_TARGET xcb)
kbay_add_test(NAME tst_ClipboardPasteX11 GUI SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_ClipboardPasteX11.cpp
              ${clipboard_support}
              ${PROJECT_SOURCE_DIR}/tests/support/XcbSelectionRequester.cpp
              ${PROJECT_SOURCE_DIR}/tests/support/XcbSelectionRequester.h
              LIBS KBayClipboard PkgConfig::XCB_CLIPBOARD LABELS clipboard platform
              DEFINITIONS "KBAY_CLIPBOARD_PASTE_PROBE=\"$<TARGET_FILE:clipboard_paste_probe>\""
              DEPENDS clipboard_paste_probe)
# The test owns the display's clipboard while it runs.
set_tests_properties(tst_ClipboardPasteX11 PROPERTIES RESOURCE_LOCK x11Clipboard)

# The clipboard messages and the file server over the real LAN library on
# 127.0.0.1, with the LAN tests' installations.
kbay_add_test(NAME tst_KOLEClipboardProtocol SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_KOLEClipboardProtocol.cpp
              ${clipboard_support}
              LIBS KBayClipboard LABELS clipboard lan
              INCLUDES ${PROJECT_SOURCE_DIR}/tests/app/lan)
kbay_add_test(NAME tst_KOLEClipboardLanPaste SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_KOLEClipboardLanPaste.cpp
              ${clipboard_support}
              LIBS KBayClipboard LABELS clipboard lan
              INCLUDES ${PROJECT_SOURCE_DIR}/tests/app/lan)
kbay_add_test(NAME tst_KOLEClipboardMgr SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_KOLEClipboardMgr.cpp
              ${clipboard_support}
              LIBS KBayClipboard LABELS clipboard lan
              INCLUDES ${PROJECT_SOURCE_DIR}/tests/app/lan)

# Two PCs as two endpoint programs on X displays of their own (xvfb-run), and an
# endpoint against a scripted peer.
add_executable(clipboard_endpoint ${CMAKE_CURRENT_LIST_DIR}/ClipboardEndpoint.cpp)
target_link_libraries(clipboard_endpoint PRIVATE KBayClipboard Qt5::Gui)
kbay_add_test(NAME tst_ClipboardEndpoints GUI SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_ClipboardEndpoints.cpp
              ${clipboard_support}
              LIBS KBayClipboard LABELS clipboard lan
              INCLUDES ${PROJECT_SOURCE_DIR}/tests/app/lan
              DEFINITIONS "KBAY_CLIPBOARD_ENDPOINT=\"$<TARGET_FILE:clipboard_endpoint>\""
                          "KBAY_CLIPBOARD_PASTE_PROBE=\"$<TARGET_FILE:clipboard_paste_probe>\""
              DEPENDS clipboard_endpoint clipboard_paste_probe)
