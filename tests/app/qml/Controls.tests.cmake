# The shared controls of the pages: dialogs, switch, tab titles, hover area. The
# program's resources are compiled in, so the controls also load as kbay loads them.
kbay_add_test(NAME tst_ControlsQml SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_ControlsQml.cpp
    ${PROJECT_SOURCE_DIR}/app/qml/qml.qrc
    LIBS Qt5::QuickTest Qt5::Quick LABELS controls mousepages)
set_target_properties(tst_ControlsQml PROPERTIES AUTORCC ON)
target_compile_definitions(tst_ControlsQml PRIVATE QUICK_TEST_SOURCE_DIR="${CMAKE_CURRENT_LIST_DIR}/controls")
