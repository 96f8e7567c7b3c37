# The parameter bridge on the fake clock over the system's shared memory: its
# write log, the device-present byte, the packets it refuses, the bounded
# filters; its start-up on the fakes and the real program run by a normal user;
# and the kit headset of the device library on the simulated TZ6 feeding it.
foreach(test tst_KitBridge tst_KitBridgeProgram)
    kbay_add_test(NAME ${test} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${test}.cpp ${CMAKE_CURRENT_LIST_DIR}/BridgeRig.h
        LIBS KitBridgeCore KitCommon ZorviSim ZorviPlatform LABELS kitbridge audiokit
        DEFINITIONS SNDCLI_FILE="$<TARGET_FILE:sndcli>" KBAY_BUILD_ROOT="${PROJECT_BINARY_DIR}" DEPENDS sndcli)
endforeach()
kbay_add_test(NAME tst_KitBridgeHeadset SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_KitBridgeHeadset.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BridgeRig.h
    INCLUDES ${PROJECT_SOURCE_DIR}/tests/devicelib/headset
    LIBS KitBridgeCore KitCommon ZorviDevice ZorviSim ZorviPlatform LABELS kitbridge audiokit headset)
