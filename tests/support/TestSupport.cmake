# What the tests and the screenshot programs share, compiled once and linked by
# each program that uses it (as Qt's own tree builds a module's test support):
#   KBayTestSupport: the integration tests' clock, the local https and file
#     servers of the network and firmware tests, the maker's services stand-in
#     of the account and cloud tests, the firmware service and the
#     answers its pages have taken, the scripted device sources and the
#     headset pages' recording headset.
#   KBayShot: the screenshot programs' scenario, program and panel.
# Both are built only where a program links them.
set(support ${PROJECT_SOURCE_DIR}/tests/app)
add_library(KBayTestSupport STATIC EXCLUDE_FROM_ALL
    ${support}/integration/IntegrationClock.cpp ${support}/integration/IntegrationClock.h
    ${support}/shell/NetTestServer.cpp ${support}/shell/NetTestServer.h
    ${support}/shell/NetTestLog.cpp ${support}/shell/NetTestLog.h
    ${support}/shell/NetTestZip.cpp ${support}/shell/NetTestZip.h
    ${support}/shell/FirmwareTestService.cpp ${support}/shell/FirmwareTestService.h
    ${support}/shell/TakenAnswers.cpp ${support}/shell/TakenAnswers.h
    ${support}/account/StandInAccounts.cpp ${support}/account/StandInAccounts.h
    ${support}/account/MakerServicesStandIn.cpp ${support}/account/MakerServicesStandIn.h
    ${support}/account/AccountStandInService.cpp ${support}/account/AccountStandInService.h
    ${support}/account/PasswordStandInService.cpp ${support}/account/PasswordStandInService.h
    ${support}/account/QrStandInService.cpp ${support}/account/QrStandInService.h
    ${support}/account/CloudStandInService.cpp ${support}/account/CloudStandInService.h
    ${support}/devices/ScanRecorder.h
    ${support}/devices/HidDeviceSource.cpp ${support}/devices/HidDeviceSource.h
    ${support}/headset/HeadsetPagesRig.h)
# One translation unit a batch, like the product libraries.
set_target_properties(KBayTestSupport PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${KBAY_UNITY_BATCH_SIZE})
target_include_directories(KBayTestSupport PUBLIC
    ${PROJECT_SOURCE_DIR}/tests/support
    ${support}/integration ${support}/shell ${support}/devices ${support}/headset ${support}/account
    ${PROJECT_SOURCE_DIR}/tests/devicelib/headset)
# zlib: the test packages of zeros are written as ready deflate data.
find_package(ZLIB REQUIRED)
target_link_libraries(KBayTestSupport PUBLIC KBayApp ZorviSim ZorviPlatform Qt5::Test Qt5::Network ZLIB::ZLIB)

add_library(KBayShot STATIC EXCLUDE_FROM_ALL
    ${support}/ShotScenario.cpp ${support}/ShotProgram.cpp ${support}/ShotPanel.cpp)
target_include_directories(KBayShot PUBLIC ${support} ${support}/mouse)
target_link_libraries(KBayShot PUBLIC KBayTestSupport KBayApp ZorviSim ZorviPlatform)
