# The headset pages: their managers on the kit-driven headset over the
# simulated headset and the platform fakes, the program's own road through the
# device manager and the data pipeline, the firmware update against a local
# https firmware service, and the pages' QML.
set(headset_page_tests tst_HpAudioManager tst_HpSurroundMicrophone tst_HeadsetPagesProgram)
foreach(test ${headset_page_tests})
    set(headset_page_labels hspages headset)
    if(test STREQUAL "tst_HpAudioManager")
        list(APPEND headset_page_labels nothinglost)
    endif()
    kbay_add_test(NAME ${test} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${test}.cpp
                  ${CMAKE_CURRENT_LIST_DIR}/data/soundEffectsProfiles.qrc
                  LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform LABELS ${headset_page_labels}
                  INCLUDES ${PROJECT_SOURCE_DIR}/tests/devicelib/headset
                  DEFINITIONS DEMO_SCENARIO="${PROJECT_SOURCE_DIR}/sim/scenarios/demo.json")
endforeach()

kbay_add_test(NAME tst_HpFirmwareUpdate
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_HpFirmwareUpdate.cpp
    LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform LABELS hspages headset
    INCLUDES ${PROJECT_SOURCE_DIR}/tests/devicelib/headset ${PROJECT_SOURCE_DIR}/tests/app/shell
             ${PROJECT_SOURCE_DIR}/tests/app/devices)

# The pages' QML: the intensity box and the microphone panels.
kbay_add_test(NAME tst_HeadsetPagesQml SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_HeadsetPagesQml.cpp
    LIBS KBayResources Qt5::QuickTest Qt5::Quick LABELS hspages headset
    DEFINITIONS HEADSET_PAGES_QML_DIR="${CMAKE_CURRENT_LIST_DIR}/qml")

# The screenshot program of the headset pages (not a test): shot_HeadsetPages <output folder> [light|dark].
add_executable(shot_HeadsetPages ${CMAKE_CURRENT_LIST_DIR}/shot_HeadsetPages.cpp)
target_link_libraries(shot_HeadsetPages PRIVATE KBayShot KBayApp ZorviSim ZorviPlatform KBayResources)
target_compile_definitions(shot_HeadsetPages PRIVATE KBAY_DEMO_SCENARIO="${PROJECT_SOURCE_DIR}/sim/scenarios/demo.json")

# The "TZ4" branches of the pages on the effects-interface headset over the
# stand-in effects library, which it finds beside itself; the firmware check
# against a local https firmware service. A program of its own: it runs from the
# stand-in's folder.
kbay_add_test(NAME tst_HeadsetPagesTz4
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_HeadsetPagesTz4.cpp ${CMAKE_CURRENT_LIST_DIR}/Tz4PagesRig.h
    LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform LABELS hspages headset ALONE)
set_target_properties(tst_HeadsetPagesTz4 PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/ovra)
target_include_directories(tst_HeadsetPagesTz4 PRIVATE ${CMAKE_CURRENT_LIST_DIR}
    ${PROJECT_SOURCE_DIR}/tests/devicelib/headset ${PROJECT_SOURCE_DIR}/tests/app/shell)
target_compile_definitions(tst_HeadsetPagesTz4 PRIVATE STANDIN_PATH="${CMAKE_BINARY_DIR}/tests/ovra/SvOvraSDK.dll")
add_dependencies(tst_HeadsetPagesTz4 SvOvraSdkStandIn_full)

# The audio page in the running program on the simulated "TZ6"; the program's resources are linked.
kbay_add_test(NAME tst_HeadsetAudioProgram TIMEOUT 300
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_HeadsetAudioProgram.cpp ${PROJECT_SOURCE_DIR}/tests/app/integration/ProgramRig.h
    LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform LABELS pagefaults hspages headset
    INCLUDES ${PROJECT_SOURCE_DIR}/tests/app/integration
    DEFINITIONS DEMO_SCENARIO="${PROJECT_SOURCE_DIR}/sim/scenarios/demo.json")
set_property(TEST tst_HeadsetAudioProgram APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")

# The surround, microphone, settings and sound-effects pages in the running
# program on the simulated headsets, over the fakes of the kit's system layers.
foreach(test tst_HeadsetSurroundProgram tst_HeadsetMicrophoneProgram tst_HeadsetSettingsProgram
             tst_HeadsetSoundEffectsProgram tst_HeadsetWritesProgram tst_HeadsetEntryProgram)
    kbay_add_test(NAME ${test} TIMEOUT 300
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/${test}.cpp ${CMAKE_CURRENT_LIST_DIR}/HeadsetRunningRig.h
        LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform LABELS pagefaults hspages headset
        INCLUDES ${PROJECT_SOURCE_DIR}/tests/app/integration
        DEFINITIONS DEMO_SCENARIO="${PROJECT_SOURCE_DIR}/sim/scenarios/demo.json")
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")
endforeach()
