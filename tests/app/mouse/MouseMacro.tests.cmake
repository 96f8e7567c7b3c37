# The macro manager on a simulated mouse entered through the program's window and
# data pipeline, with the fake keyboard hook, the scripted file dialogs and the
# fake clock handed in as the program's platform.
kbay_add_test(NAME tst_MacroManager
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_MacroManager.cpp ${CMAKE_CURRENT_LIST_DIR}/MacroRig.h
    LIBS KBayResources KBayApp ZorviSim ZorviPlatform LABELS mouseremap mousepages nothinglost)

# The macro editor panels under Qt Quick Test, over the real manager and models,
# with the program's controls and the panels' pictures linked.
kbay_add_test(NAME tst_MouseMacroQml SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_MouseMacroQml.cpp
    LIBS KBayResources KBayApp ZorviPlatform Qt5::QuickTest Qt5::Quick Qt5::QuickControls2 LABELS mouseremap mousepages
    DEFINITIONS MOUSE_MACRO_QML_DIR="${CMAKE_CURRENT_LIST_DIR}/qml/macro")
