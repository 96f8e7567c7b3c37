# Device management and navigation: the model feature tables, the device list,
# the device manager's selection, the pairing steps and the advertisement cards.
kbay_add_test(NAME tst_InteractiveManager SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_InteractiveManager.cpp
    LIBS KBayApp ZorviSim ZorviPlatform LABELS devices)
kbay_add_test(NAME tst_DeviceUpgradeWatch SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_DeviceUpgradeWatch.cpp
    LIBS KBayApp ZorviPlatform LABELS devices)
kbay_add_test(NAME tst_DevicePairManager SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_DevicePairManager.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DevicesTestRig.h
    LIBS KBayTestSupport KBayApp ZorviSim ZorviPlatform LABELS devices)
kbay_add_test(NAME tst_DeviceManager SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_DeviceManager.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DevicesTestRig.h
    LIBS KBayTestSupport KBayApp ZorviSim ZorviPlatform LABELS devices)
kbay_add_test(NAME tst_DeviceListManager SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_DeviceListManager.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DevicesTestRig.h
    LIBS KBayTestSupport KBayApp ZorviSim ZorviPlatform LABELS devices
    INCLUDES ${CMAKE_CURRENT_LIST_DIR}/../shell)

# The screenshot program of scripts/screenshot-devices (not a test).
add_executable(shot_Devices ${CMAKE_CURRENT_LIST_DIR}/shot_Devices.cpp)
target_link_libraries(shot_Devices PRIVATE KBayShot KBayApp ZorviSim KBayResources)
target_compile_definitions(shot_Devices PRIVATE
    KBAY_DEVICES_SCENARIO="${CMAKE_SOURCE_DIR}/sim/scenarios/devices.json"
    KBAY_DEMO_SCENARIO="${CMAKE_SOURCE_DIR}/sim/scenarios/demo.json")

# The QML logic of the device list page, the firmware popups and the pairing pages.
kbay_add_test(NAME tst_DeviceQml SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_DeviceQml.cpp
    LIBS Qt5::QuickTest Qt5::Quick LABELS devices
    DEFINITIONS DEVICE_QML_DIR="${CMAKE_CURRENT_LIST_DIR}/qml")

# The screenshot program of the pairing step page (not a test): shot_Pairing <output folder>.
add_executable(shot_Pairing ${CMAKE_CURRENT_LIST_DIR}/shot_Pairing.cpp)
target_link_libraries(shot_Pairing PRIVATE Qt5::Quick Qt5::Qml KBayResources)
