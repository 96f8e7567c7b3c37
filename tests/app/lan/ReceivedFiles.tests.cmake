# The received-file rules of file transfer: names, folders, planted targets,
# sizes, permissions and times.
kbay_add_test(NAME tst_PeerNetReceivedFiles SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_PeerNetReceivedFiles.cpp
              LIBS KBayLan LABELS lan)
