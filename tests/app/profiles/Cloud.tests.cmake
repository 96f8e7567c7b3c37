# The profiles kept in the user's account (label "cloud"): upload, list, rename,
# delete and download through the running program with a simulated KX9 MAX V2,
# against the https stand-in of the cloud-profile and file services, and the
# profiles page's cloud buttons and stored-profile list.
kbay_add_test(NAME tst_CloudProfiles TIMEOUT 300 QT_LEAK_STACKS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_CloudProfiles.cpp ${CMAKE_CURRENT_LIST_DIR}/CloudRig.h
    LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform LABELS cloud
    INCLUDES ${PROJECT_SOURCE_DIR}/tests/app/integration ${PROJECT_SOURCE_DIR}/tests/app/account)
set_property(TEST tst_CloudProfiles APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")

# The screenshot program of the stored-profile list (not a test):
#   xvfb-run -a build/tests/shot_CloudProfiles <output folder> [light|dark]
add_executable(shot_CloudProfiles ${CMAKE_CURRENT_LIST_DIR}/shot_CloudProfiles.cpp)
target_include_directories(shot_CloudProfiles PRIVATE ${PROJECT_SOURCE_DIR}/tests/app/mouse
    ${PROJECT_SOURCE_DIR}/tests/app/account ${PROJECT_SOURCE_DIR}/tests/app/shell)
target_link_libraries(shot_CloudProfiles PRIVATE KBayShot KBayTestSupport KBayApp ZorviSim ZorviPlatform KBayResources)
