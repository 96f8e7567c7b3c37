# The keyboard travel page and the keyboard settings page: their managers on
# simulated keyboards entered through the program's rows and data pipeline, and
# the firmware update of keyboard and receiver against a local https service.
set(kbtravel_resources
    ${PROJECT_SOURCE_DIR}/app/devices/DeviceProfile.qrc
    ${PROJECT_SOURCE_DIR}/app/qml/Controls/kb_controls.qrc
    ${PROJECT_SOURCE_DIR}/app/qml/KeyBoard/keyboard.qrc
    ${PROJECT_SOURCE_DIR}/app/qml/GraphicalEffects/effects.qrc
    ${PROJECT_SOURCE_DIR}/app/qml/Image/keyboard_images.qrc
    ${PROJECT_SOURCE_DIR}/app/qml/Image/msremap_images.qrc)
kbay_add_test(NAME tst_KBTravelDistanceManager
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_KBTravelDistanceManager.cpp ${CMAKE_CURRENT_LIST_DIR}/KeyboardRig.h
            ${kbtravel_resources}
    LIBS KBayApp ZorviSim ZorviPlatform LABELS kbtravel kbpages)
set_target_properties(tst_KBTravelDistanceManager PROPERTIES AUTORCC ON)
target_include_directories(tst_KBTravelDistanceManager PRIVATE ${CMAKE_CURRENT_LIST_DIR})
