# The mouse's DPI page: its manager on a simulated mouse through the real
# transport and request worker, and the page's own logic under Qt Quick Test.
# The built-in device profiles and key-code table are compiled in.
kbay_add_test(NAME tst_MSDpiManager SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_MSDpiManager.cpp
    ${PROJECT_SOURCE_DIR}/app/devices/DeviceProfile.qrc
    LIBS KBayApp ZorviSim ZorviPlatform LABELS mousepages)
set_target_properties(tst_MSDpiManager PROPERTIES AUTORCC ON)

# The page's QML logic, with the page's pictures compiled in.
kbay_add_test(NAME tst_MouseDpiQml SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_MouseDpiQml.cpp
    ${PROJECT_SOURCE_DIR}/app/qml/Image/msdpi_images.qrc
    LIBS Qt5::QuickTest Qt5::Quick LABELS mousepages)
set_target_properties(tst_MouseDpiQml PROPERTIES AUTORCC ON)
target_compile_definitions(tst_MouseDpiQml PRIVATE QUICK_TEST_SOURCE_DIR="${CMAKE_CURRENT_LIST_DIR}/qml/dpi")
