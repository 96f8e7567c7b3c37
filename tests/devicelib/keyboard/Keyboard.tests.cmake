# The keyboard device family over the simulated keyboard: settings words, key
# records, rapid trigger and key travel, the configuration switch.
set(keyboard_tests
    tst_KeyBoardSettings
    tst_KeyBoardKeys
    tst_KeyBoardTrigger
    tst_KeyBoardConfig
)
foreach(test ${keyboard_tests})
    kbay_add_test(NAME ${test} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${test}.cpp
                  ${CMAKE_CURRENT_LIST_DIR}/KeyboardTestFixture.h
                  LIBS ZorviDevice ZorviSim ZorviPlatform LABELS keyboard keyboard-family)
    target_include_directories(${test} PRIVATE ${CMAKE_CURRENT_LIST_DIR})
endforeach()
