# The shared controls of the pages: dialogs, switch, tab titles, hover area. The
# program's resources are linked, so the controls also load as kbay loads them.
kbay_add_test(NAME tst_ControlsQml SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_ControlsQml.cpp
    LIBS KBayResources Qt5::QuickTest Qt5::Quick LABELS controls mousepages
    DEFINITIONS CONTROLS_QML_DIR="${CMAKE_CURRENT_LIST_DIR}/controls")
