# Every picture that the pages, the tray and the managers name decodes from the
# program's resources, all of which are linked.
kbay_add_test(NAME tst_Pictures SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_Pictures.cpp
    LIBS KBayResources KBayApp LABELS pictures pagefaults
    DEFINITIONS KBAY_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
