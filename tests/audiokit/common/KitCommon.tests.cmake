# The kit's common code: the registry functions and text helpers over the fake
# registry; the parameter blocks, equaliser, CRC and shared mappings on the fake
# and the system's shared memory; the kit headset's packet read the kit's way.
foreach(test tst_KitRegistry tst_KitParamBlocks)
    kbay_add_test(NAME ${test} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${test}.cpp
        LIBS KitCommon ZorviPlatform LABELS kitlib audiokit)
endforeach()
kbay_add_test(NAME tst_KitHeadsetPacket SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_KitHeadsetPacket.cpp
    INCLUDES ${PROJECT_SOURCE_DIR}/tests/devicelib/headset
    LIBS KitCommon ZorviDevice ZorviSim ZorviPlatform LABELS kitlib audiokit headset)
kbay_add_test(NAME tst_SupportedDeviceTable SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_SupportedDeviceTable.cpp
    LIBS KitCommon ZorviDevice ZorviSim LABELS kitlib audiokit
    DEFINITIONS KIT_SOURCES="${PROJECT_SOURCE_DIR}/audiokit/common")
kbay_add_test(NAME tst_HidChannel SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_HidChannel.cpp
    LIBS KitCommon ZorviSim LABELS kitlib audiokit)
