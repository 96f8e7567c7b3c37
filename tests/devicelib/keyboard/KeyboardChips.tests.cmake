# The keyboard chip classes over the simulated chip keyboard: the class per
# model, address entries, version reads, feature tables, notices, the
# inductive-switch keyboard's sensor reads and the AI keyboard's serial number.
set(keyboard_chip_tests
    tst_KeyboardChipClasses
    tst_KeyboardChipVersions
    tst_KeyboardChipNotices
    tst_KBForWCHRQK800Sensors
    tst_KBForAI
)
foreach(test ${keyboard_chip_tests})
    kbay_add_test(NAME ${test} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${test}.cpp
                  ${CMAKE_CURRENT_LIST_DIR}/KeyboardChipFixture.h
                  LIBS ZorviDevice ZorviSim ZorviPlatform LABELS keyboard keyboard-chips)
endforeach()
