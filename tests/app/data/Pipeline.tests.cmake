# The device data pipeline: executor, request worker, full reads and profile writes,
# device records and the enumeration, on simulated devices. The built-in device
# profiles and key tables come from the resource library.
set(pipeline_tests
    tst_TaskInitializer
    tst_ReadDataHandler
    tst_FullRead
    tst_ProfileWrite
    tst_DeviceHandler
    tst_KeyBoardDataHandler
    tst_KeyboardFullRead
)
foreach(test ${pipeline_tests})
    kbay_add_test(NAME ${test} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${test}.cpp
                  ${CMAKE_CURRENT_LIST_DIR}/PipelineRig.h
                  LIBS KBayResources KBayApp ZorviSim ZorviPlatform LABELS pipeline)
    target_include_directories(${test} PRIVATE ${CMAKE_CURRENT_LIST_DIR})
endforeach()
target_compile_definitions(tst_DeviceHandler PRIVATE KBAY_SOURCE_DIR="${PROJECT_SOURCE_DIR}")

# Keyboard profiles through the pipeline on simulated keyboards.
kbay_add_test(NAME tst_KeyboardProfileRoundTrip SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_KeyboardProfileRoundTrip.cpp
              ${CMAKE_CURRENT_LIST_DIR}/PipelineRig.h
              LIBS KBayResources KBayApp ZorviSim ZorviPlatform LABELS pipeline kbprofile)
target_include_directories(tst_KeyboardProfileRoundTrip PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_compile_definitions(tst_KeyboardFullRead PRIVATE
    KBAY_DEMO_SCENARIO="${PROJECT_SOURCE_DIR}/sim/scenarios/demo.json")
set_property(TEST tst_KeyboardFullRead APPEND PROPERTY LABELS keyboard keyboard-features)
target_compile_definitions(tst_KeyboardProfileRoundTrip PRIVATE
    KBAY_DEMO_SCENARIO="${PROJECT_SOURCE_DIR}/sim/scenarios/demo.json")
