# The device data pipeline: executor, request worker, full reads and profile writes,
# device records and the enumeration, on simulated devices, some of them those of
# the demo scenario. The built-in device profiles and key tables come from the
# resource library.
set(pipeline_tests
    tst_TaskInitializer
    tst_ReadDataHandler
    tst_FullRead
    tst_ProfileWrite
    tst_DeviceHandler
    tst_KeyBoardDataHandler
    tst_KeyboardFullRead
    # Keyboard profiles through the pipeline on simulated keyboards.
    tst_KeyboardProfileRoundTrip
)
foreach(test ${pipeline_tests})
    kbay_add_test(NAME ${test} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${test}.cpp
                  ${CMAKE_CURRENT_LIST_DIR}/PipelineRig.h
                  LIBS KBayResources KBayApp ZorviSim ZorviPlatform LABELS pipeline
                  DEFINITIONS KBAY_DEMO_SCENARIO="${PROJECT_SOURCE_DIR}/sim/scenarios/demo.json")
endforeach()
set_property(TEST tst_KeyboardFullRead APPEND PROPERTY LABELS keyboard keyboard-features)
set_property(TEST tst_KeyboardProfileRoundTrip APPEND PROPERTY LABELS kbprofile)
