# The mouse's DPI page: its manager on a simulated mouse through the real
# transport and request worker, and the page's own logic under Qt Quick Test.
# The built-in device profiles and key-code table are linked.
kbay_add_test(NAME tst_MSDpiManager SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_MSDpiManager.cpp
    LIBS KBayResources KBayApp ZorviSim ZorviPlatform LABELS mousepages)

# The page's QML logic, with the page's pictures linked.
kbay_add_test(NAME tst_MouseDpiQml SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_MouseDpiQml.cpp
    LIBS KBayResources Qt5::QuickTest Qt5::Quick LABELS mousepages
    DEFINITIONS MOUSE_DPI_QML_DIR="${CMAKE_CURRENT_LIST_DIR}/qml/dpi")

# The page in the running program on a simulated mouse; the program's resources are linked.
kbay_add_test(NAME tst_MouseDpiProgram TIMEOUT 300
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_MouseDpiProgram.cpp ${PROJECT_SOURCE_DIR}/tests/app/integration/ProgramRig.h
    LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform LABELS pagefaults mousepages
    INCLUDES ${PROJECT_SOURCE_DIR}/tests/app/integration)
set_property(TEST tst_MouseDpiProgram APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")
