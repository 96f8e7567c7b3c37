# The profiles page (label "profiles"): the configurations stored in simulated
# KX9 MAX V2 mice through the running program (the construction path of main,
# its request worker and main view), the page's logic under Qt Quick Test.
kbay_add_test(NAME tst_ProfilesOnboard TIMEOUT 300 QT_LEAK_STACKS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_ProfilesOnboard.cpp ${CMAKE_CURRENT_LIST_DIR}/ProfilesRig.h
    LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform LABELS profiles
    INCLUDES ${PROJECT_SOURCE_DIR}/tests/app/integration)
set_property(TEST tst_ProfilesOnboard APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")

# The configurations stored in a simulated Y700diy-98 keyboard, the same way.
kbay_add_test(NAME tst_ProfilesKeyboard TIMEOUT 300 QT_LEAK_STACKS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_ProfilesKeyboard.cpp ${CMAKE_CURRENT_LIST_DIR}/ProfilesRig.h
    LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform LABELS profiles
    INCLUDES ${PROJECT_SOURCE_DIR}/tests/app/integration)
set_property(TEST tst_ProfilesKeyboard APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")

# The page's logic under Qt Quick Test, on a stand-in of its manager.
kbay_add_test(NAME tst_ProfilesPageQml SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_ProfilesPageQml.cpp
    LIBS KBayResources Qt5::QuickTest Qt5::Quick LABELS profiles
    DEFINITIONS PROFILES_PAGE_QML_DIR="${CMAKE_CURRENT_LIST_DIR}/qml")

# The page in the program as a user runs it (labels "integration" and "profiles").
kbay_add_test(NAME tst_RunningProfiles TIMEOUT 300 QT_LEAK_STACKS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_RunningProfiles.cpp ${CMAKE_CURRENT_LIST_DIR}/ProfilesRig.h
    LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform LABELS integration profiles
    INCLUDES ${PROJECT_SOURCE_DIR}/tests/app/integration)
set_property(TEST tst_RunningProfiles APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")

# The screenshot program of the profiles page (not a test):
#   xvfb-run -a build/tests/shot_Profiles <output folder> [light|dark]
add_executable(shot_Profiles ${CMAKE_CURRENT_LIST_DIR}/shot_Profiles.cpp)
target_include_directories(shot_Profiles PRIVATE ${PROJECT_SOURCE_DIR}/tests/app/mouse)
target_link_libraries(shot_Profiles PRIVATE KBayShot KBayApp ZorviSim ZorviPlatform KBayResources)

# The per-application profiles in the running program on the fake foreground window.
kbay_add_test(NAME tst_AppProfiles TIMEOUT 300 QT_LEAK_STACKS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_AppProfiles.cpp ${CMAKE_CURRENT_LIST_DIR}/AppProfilesRig.h
    LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform LABELS profiles
    INCLUDES ${PROJECT_SOURCE_DIR}/tests/app/integration)
set_property(TEST tst_AppProfiles APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")

# The per-application profiles in the program as a user runs it, on the X11
# foreground window of an Xvfb display (labels "integration" and "profiles").
pkg_check_modules(XCB_PROFILES REQUIRED IMPORTED_TARGET xcb)
kbay_add_test(NAME tst_RunningAppProfiles TIMEOUT 300 QT_LEAK_STACKS GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_RunningAppProfiles.cpp ${CMAKE_CURRENT_LIST_DIR}/AppProfilesRig.h
    LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform PkgConfig::XCB_PROFILES
    LABELS integration profiles INCLUDES ${PROJECT_SOURCE_DIR}/tests/app/integration)
set_property(TEST tst_RunningAppProfiles APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")
# It sets the display's active window, as tst_ForegroundWatcherX11 does: one at a time.
set_tests_properties(tst_RunningAppProfiles PROPERTIES RESOURCE_LOCK x11ActiveWindow)
