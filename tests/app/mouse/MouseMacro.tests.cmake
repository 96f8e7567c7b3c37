# The macro manager on a simulated mouse entered through the program's window and
# data pipeline, with the fake keyboard hook, the scripted file dialogs and the
# fake clock handed in as the program's platform.
kbay_add_test(NAME tst_MacroManager
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_MacroManager.cpp ${CMAKE_CURRENT_LIST_DIR}/MacroRig.h
            ${PROJECT_SOURCE_DIR}/app/devices/DeviceProfile.qrc
    LIBS KBayApp ZorviSim ZorviPlatform LABELS mouseremap mousepages)
set_target_properties(tst_MacroManager PROPERTIES AUTORCC ON)
target_include_directories(tst_MacroManager PRIVATE ${CMAKE_CURRENT_LIST_DIR})

# The macro editor panels under Qt Quick Test, over the real manager and models,
# with the program's controls and the panels' pictures compiled in.
kbay_add_test(NAME tst_MouseMacroQml SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_MouseMacroQml.cpp
    ${PROJECT_SOURCE_DIR}/app/qml/qml.qrc ${PROJECT_SOURCE_DIR}/app/qml/Image/macro_images.qrc
    ${PROJECT_SOURCE_DIR}/app/devices/DeviceProfile.qrc
    LIBS KBayApp ZorviPlatform Qt5::QuickTest Qt5::Quick Qt5::QuickControls2 LABELS mouseremap mousepages)
set_target_properties(tst_MouseMacroQml PROPERTIES AUTORCC ON)
target_compile_definitions(tst_MouseMacroQml PRIVATE QUICK_TEST_SOURCE_DIR="${CMAKE_CURRENT_LIST_DIR}/qml/macro")
