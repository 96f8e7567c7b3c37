# The macro manager on a simulated mouse entered through the program's window and
# data pipeline, with the fake keyboard hook, the scripted file dialogs and the
# fake clock handed in as the program's platform.
kbay_add_test(NAME tst_MacroManager
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_MacroManager.cpp ${CMAKE_CURRENT_LIST_DIR}/MacroRig.h
            ${PROJECT_SOURCE_DIR}/app/devices/DeviceProfile.qrc
    LIBS KBayApp ZorviSim ZorviPlatform LABELS mouseremap mousepages)
set_target_properties(tst_MacroManager PROPERTIES AUTORCC ON)
target_include_directories(tst_MacroManager PRIVATE ${CMAKE_CURRENT_LIST_DIR})
