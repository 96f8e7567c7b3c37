# The SMP boot-loader upgrader: messages, serial lines and image checks; the
# update over the simulated boot loader's pseudo-terminal port with the fake
# clock, and relayed through the simulated WCH bridge in hidraw mode: uploads,
# slot choice, the fault table and the retry; the devices updated through the
# device object's firmware operation.
foreach(test tst_SmpMessages tst_SmpSerialUpgrade tst_SmpBridgeUpgrade tst_SmpDeviceUpdate)
    kbay_add_test(NAME ${test} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${test}.cpp
                  LIBS ZorviDevice ZorviSim ZorviPlatform LABELS firmware firmware-serial)
endforeach()
