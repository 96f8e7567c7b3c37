# The mouse chip classes of the Nordic-54, Nordic-52, Realtek and WCH families:
# memory maps, settings, notifications, keys, macros and support tables, over the
# simulated mice.
set(mouse_chip_tests
    tst_MouseForNordic54Settings
    tst_MouseForNordic54Notifications
    tst_MouseChipKeys
    tst_MouseChipMacros
    tst_MouseForNordic52Realtek
    tst_MouseChipSupport
)
foreach(test ${mouse_chip_tests})
    kbay_add_test(NAME ${test} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${test}.cpp
                  ${CMAKE_CURRENT_LIST_DIR}/ChipMouseFixture.h
                  LIBS ZorviDevice ZorviSim ZorviPlatform LABELS mousechips mousechips-n54)
endforeach()

# The internet-café mice and the NearLink mouse, over the simulated mouse with
# its receiver.
set(mouse_cafe_nl_tests
    tst_MouseForInternetNordic54
    tst_MouseForNearLink
)
foreach(test ${mouse_cafe_nl_tests})
    kbay_add_test(NAME ${test} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${test}.cpp
                  ${CMAKE_CURRENT_LIST_DIR}/ChipMouseFixture.h
                  LIBS ZorviDevice ZorviSim ZorviPlatform LABELS mousechips mousechips-cafe-nl)
endforeach()
kbay_add_test(NAME tst_MouseForInternet SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_MouseForInternet.cpp
              ${CMAKE_CURRENT_LIST_DIR}/ChipMouseFixture.h
              LIBS ZorviDevice ZorviSim ZorviPlatform LABELS mousechips mousechips-cafe-nl nothinglost)
