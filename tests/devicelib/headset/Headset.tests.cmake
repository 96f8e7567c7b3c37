# The headset classes over the simulated headset and the fakes of the platform
# layer: query frames and replies, system volume and its monitor, the registry
# functions, the kit's parameter packet and the kit-driven headset.
set(headset_tests
    tst_HeadPhone
    tst_RegistryAccess
    tst_HeadPhoneForViroved
)
foreach(test ${headset_tests})
    kbay_add_test(NAME ${test} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${test}.cpp
                  ${CMAKE_CURRENT_LIST_DIR}/HeadsetRig.h
                  LIBS ZorviDevice ZorviSim ZorviPlatform LABELS hsdevice headset)
    target_include_directories(${test} PRIVATE ${CMAKE_CURRENT_LIST_DIR})
endforeach()
