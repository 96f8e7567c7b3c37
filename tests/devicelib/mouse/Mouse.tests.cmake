# The mouse device family: settings memory, DPI, keys, macros and the battery-life
# estimate, over the simulated mouse.
set(mouse_tests
    tst_MouseSettings
    tst_MouseDpiAndKeys
    tst_MouseMacros
    tst_BatteryLifeEstimate
)
foreach(test ${mouse_tests})
    kbay_add_test(NAME ${test} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${test}.cpp
                  ${CMAKE_CURRENT_LIST_DIR}/MouseTestFixture.h
                  LIBS ZorviDevice ZorviSim ZorviPlatform LABELS mouse
                  DEFINITIONS KBAY_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endforeach()

# Answers the mouse gives late or never while a setting is written.
kbay_add_test(NAME tst_MouseLateAnswers SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_MouseLateAnswers.cpp
              ${CMAKE_CURRENT_LIST_DIR}/MouseTestFixture.h
              LIBS ZorviDevice ZorviSim ZorviPlatform LABELS mouse nothinglost)
