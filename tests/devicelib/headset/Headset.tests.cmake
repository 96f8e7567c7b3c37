# The headset classes over the simulated headset and the fakes of the platform
# layer: query frames and replies, system volume and its monitor, the registry
# functions, the kit's parameter packet and the kit-driven headset.
set(headset_tests
    tst_HeadPhone
    tst_RegistryAccess
    tst_HeadPhoneForViroved
)
foreach(test ${headset_tests})
    set(labels hsdevice headset)
    if(test STREQUAL "tst_HeadPhoneForViroved")
        list(APPEND labels nothinglost)
    endif()
    kbay_add_test(NAME ${test} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${test}.cpp
                  ${CMAKE_CURRENT_LIST_DIR}/HeadsetRig.h
                  LIBS ZorviDevice ZorviSim ZorviPlatform LABELS ${labels}
                  DEFINITIONS DEMO_SCENARIO="${PROJECT_SOURCE_DIR}/sim/scenarios/demo.json")
endforeach()

# The stand-in for the effects interface library, under the library's own file
# name in the folder of the tests that load it; a second build lacks one entry
# point.
foreach(variant full nostop)
    set(standin SvOvraSdkStandIn_${variant})
    add_library(${standin} MODULE ${CMAKE_CURRENT_LIST_DIR}/standin/SvOvraSdkStandIn.cpp)
    target_include_directories(${standin} PRIVATE ${PROJECT_SOURCE_DIR}/devicelib/headset)
    target_link_libraries(${standin} PRIVATE Qt5::Core)
    set(folder ${CMAKE_BINARY_DIR}/tests/ovra)
    if(variant STREQUAL "nostop")
        target_compile_definitions(${standin} PRIVATE STANDIN_WITHOUT_STOP)
        set(folder ${CMAKE_BINARY_DIR}/tests/ovra-nostop)
    endif()
    set_target_properties(${standin} PROPERTIES OUTPUT_NAME SvOvraSDK PREFIX "" SUFFIX ".dll"
        LIBRARY_OUTPUT_DIRECTORY ${folder} CXX_VISIBILITY_PRESET hidden)
endforeach()

foreach(test tst_COvraSdkWrapper tst_HeadPhoneForSolvane)
    kbay_add_test(NAME ${test} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${test}.cpp
                  ${CMAKE_CURRENT_LIST_DIR}/HeadsetRig.h ${CMAKE_CURRENT_LIST_DIR}/StandInControl.h
                  LIBS ZorviDevice ZorviSim ZorviPlatform LABELS hsdevice headset ALONE
                  INCLUDES ${CMAKE_CURRENT_LIST_DIR}
                  DEFINITIONS STANDIN_PATH="${CMAKE_BINARY_DIR}/tests/ovra/SvOvraSDK.dll"
                  STANDIN_NOSTOP_PATH="${CMAKE_BINARY_DIR}/tests/ovra-nostop/SvOvraSDK.dll"
                  DEPENDS SvOvraSdkStandIn_full SvOvraSdkStandIn_nostop)
    set_target_properties(${test} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/ovra)
endforeach()
