# The kit's installation on the audio endpoints of a registry fixture, the audio
# service's restart on the fake service graph, and the process, elevation,
# single-instance and life-cycle exports; a stand-in plug-in of ours under the
# plug-in's file name, beside the test programs, records its register calls.
add_library(VuqSoundApoStandIn MODULE ${CMAKE_CURRENT_LIST_DIR}/standin/VuqSoundApoStandIn.cpp)
set_target_properties(VuqSoundApoStandIn PROPERTIES OUTPUT_NAME VuqSoundAPO PREFIX "" SUFFIX ".dll"
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
foreach(test tst_ServiceRestart tst_KitApoInstaller tst_KitProcessExports tst_KitLifecycle)
    kbay_add_test(NAME ${test} PROGRAM kit SOURCES ${CMAKE_CURRENT_LIST_DIR}/${test}.cpp
        ${CMAKE_CURRENT_LIST_DIR}/KitEndpointFixture.h ${CMAKE_CURRENT_LIST_DIR}/KitInstallRig.h ${CMAKE_CURRENT_LIST_DIR}/KitRig.h
        LIBS VuqEcdKit KitCommon ZorviSim ZorviPlatform LABELS kitbridge audiokit
        DEPENDS VuqSoundApoStandIn)
endforeach()
kbay_add_test(NAME tst_VuqKitHost PROGRAM host SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_VuqKitHost.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KitEndpointFixture.h ${CMAKE_CURRENT_LIST_DIR}/KitInstallRig.h ${CMAKE_CURRENT_LIST_DIR}/KitRig.h
    LIBS ZorviSim ZorviPlatform ${CMAKE_DL_LIBS} LABELS kitbridge audiokit
    DEFINITIONS VUQ_ECD_API_FILE="$<TARGET_FILE:vuq_ecd_api>" DEPENDS vuq_ecd_api VuqSoundApoStandIn)
# The kit's mappings are named objects of the whole machine: the tests that make
# them in the system's shared memory take turns.
foreach(test tst_KitBridge tst_KitBridgeProgram tst_KitBridgeHeadset tst_KitParamBlocks tst_KitLifecycle tst_VuqKitHost)
    if(TEST ${test})
        set_tests_properties(${test} PROPERTIES RESOURCE_LOCK kit-mappings)
    endif()
endforeach()
