# The cross-screen mouse in the running program on a simulated LW760 through its
# receiver: the Cross-device page, its exchanges, modes and switches, the edge
# switch on the fake pointer, unplugging and plugging in again; in LAN mode the
# pairing with another PC (a second controller over TLS on 127.0.61.3) and the
# clipboard sent to it after the edge switch.
kbay_add_test(NAME tst_RunningCrossScreen TIMEOUT 300 QT_LEAK_STACKS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_RunningCrossScreen.cpp ${CMAKE_CURRENT_LIST_DIR}/ProgramRig.h
            ${PROJECT_SOURCE_DIR}/tests/app/crossscreen/CloudClipboardRig.h
            ${PROJECT_SOURCE_DIR}/tests/app/crossscreen/FakeLanNode.h
            ${PROJECT_SOURCE_DIR}/tests/app/clipboard/ClipboardTestSlots.cpp
    LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform LABELS integration crossscreen
    INCLUDES ${PROJECT_SOURCE_DIR}/tests/app/crossscreen ${PROJECT_SOURCE_DIR}/tests/app/clipboard)
set_property(TEST tst_RunningCrossScreen APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")
