# The keyboard device family over the simulated keyboard: settings words, key
# records, rapid trigger and key travel, the configuration switch.
set(keyboard_tests
    tst_KeyBoardKeys
    tst_KeyBoardTrigger
    tst_KeyBoardConfig
)
foreach(test ${keyboard_tests})
    kbay_add_test(NAME ${test} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${test}.cpp
                  ${CMAKE_CURRENT_LIST_DIR}/KeyboardTestFixture.h
                  LIBS ZorviDevice ZorviSim ZorviPlatform LABELS keyboard keyboard-family)
endforeach()
kbay_add_test(NAME tst_KeyBoardSettings SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_KeyBoardSettings.cpp
              ${CMAKE_CURRENT_LIST_DIR}/KeyboardTestFixture.h
              LIBS ZorviDevice ZorviSim ZorviPlatform LABELS keyboard keyboard-family nothinglost)

# Lights, macros and rollers, calibration, sensing chips and the built-in-answer
# model class.
set(keyboard_feature_tests
    tst_KeyBoardLights
    tst_KeyBoardMacros
    tst_KeyBoardCalibration
    tst_KBForY700DIY
)
foreach(test ${keyboard_feature_tests})
    kbay_add_test(NAME ${test} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${test}.cpp
                  ${CMAKE_CURRENT_LIST_DIR}/KeyboardTestFixture.h
                  ${CMAKE_CURRENT_LIST_DIR}/KeyboardFeatureRig.h
                  LIBS ZorviDevice ZorviSim ZorviPlatform LABELS keyboard keyboard-features)
endforeach()
kbay_add_test(NAME tst_KeyBoardSensors SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_KeyBoardSensors.cpp
              ${CMAKE_CURRENT_LIST_DIR}/KeyboardTestFixture.h
              ${CMAKE_CURRENT_LIST_DIR}/KeyboardFeatureRig.h
              LIBS ZorviDevice ZorviSim ZorviPlatform LABELS keyboard keyboard-features nothinglost)
