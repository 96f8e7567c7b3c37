# The Telink mice (LW760 family and LW760AI) over the simulated Telink mouse, by
# cable, through the receiver and over Bluetooth LE.
set(telink_tests
    tst_TelinkDevice
    tst_TelinkDpiAndRate
    tst_TelinkKeys
    tst_TelinkMacros
)
foreach(test ${telink_tests})
    kbay_add_test(NAME ${test} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${test}.cpp
                  ${CMAKE_CURRENT_LIST_DIR}/TelinkTestFixture.h
                  LIBS ZorviDevice ZorviSim ZorviPlatform LABELS telink mouse)
endforeach()

# The Telink chip variants: the NearLink 21E, the 8373 and the 3228C mice.
set(telink_chip_tests
    tst_Telink8373
    tst_Telink3228C
)
foreach(test ${telink_chip_tests})
    kbay_add_test(NAME ${test} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${test}.cpp
                  ${CMAKE_CURRENT_LIST_DIR}/TelinkTestFixture.h
                  LIBS ZorviDevice ZorviSim ZorviPlatform LABELS telinkchips telink mouse)
endforeach()
kbay_add_test(NAME tst_NearLink21E SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_NearLink21E.cpp
              ${CMAKE_CURRENT_LIST_DIR}/TelinkTestFixture.h
              LIBS ZorviDevice ZorviSim ZorviPlatform LABELS telinkchips telink mouse nothinglost)
