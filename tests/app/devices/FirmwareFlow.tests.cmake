# The firmware update flow of the settings pages against the local https
# firmware service: package trust, the steps on a scripted device, the ends.
kbay_add_test(NAME tst_FirmwareUpdateFlow SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_FirmwareUpdateFlow.cpp
    LIBS KBayTestSupport KBayApp ZorviPlatform LABELS devices firmware
    INCLUDES ${CMAKE_CURRENT_LIST_DIR}/../shell ${CMAKE_CURRENT_LIST_DIR})
