# The name-and-password login, registration, logout and the remembered password
# of the account object (label "account") against the local https stand-in of
# the account service, on the fake clock.
kbay_add_test(NAME tst_AccountLogin TIMEOUT 300
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_AccountLogin.cpp ${CMAKE_CURRENT_LIST_DIR}/QrLoginRig.h
    LIBS KBayTestSupport KBayApp ZorviPlatform LABELS account)

# The account through the program as `main` builds it (labels "account" and
# "integration"): the login page opened from the title bar, the remembered
# login at the next start, the legacy password's move into the credential
# store, the logout on the user popup.
kbay_add_test(NAME tst_RunningAccount TIMEOUT 300 QT_LEAK_STACKS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_RunningAccount.cpp ${CMAKE_CURRENT_LIST_DIR}/AccountProgramRig.h
    LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform LABELS account integration
    INCLUDES ${PROJECT_SOURCE_DIR}/tests/app/integration ${PROJECT_SOURCE_DIR}/tests/app/profiles)
set_property(TEST tst_RunningAccount APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")

# A user's road through every account and cloud-profile request of the program
# as `main` builds it (labels "account", "cloud", "integration"): the one table
# of the services' conventions, and no secret in the log or the program's files.
kbay_add_test(NAME tst_RunningAccountRoad TIMEOUT 300 QT_LEAK_STACKS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_RunningAccountRoad.cpp ${CMAKE_CURRENT_LIST_DIR}/AccountProgramRig.h
    LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform LABELS account cloud integration
    INCLUDES ${PROJECT_SOURCE_DIR}/tests/app/integration ${PROJECT_SOURCE_DIR}/tests/app/profiles)
set_property(TEST tst_RunningAccountRoad APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")

# The screenshot program of the user centre (not a test):
#   xvfb-run -a build/tests/shot_AccountPages <output folder> [light|dark]
add_executable(shot_AccountPages ${CMAKE_CURRENT_LIST_DIR}/shot_AccountPages.cpp)
target_include_directories(shot_AccountPages PRIVATE ${PROJECT_SOURCE_DIR}/tests/app/mouse
    ${PROJECT_SOURCE_DIR}/tests/app/account ${PROJECT_SOURCE_DIR}/tests/app/shell)
target_link_libraries(shot_AccountPages PRIVATE KBayShot KBayTestSupport KBayApp ZorviSim ZorviPlatform KBayResources)

# The login page of the program as `main` builds it while the account service
# never answers or cannot be reached (labels "account" and "integration"): the
# window goes on drawing, one click sends one login, the close button gives it
# up, and the login and the QR tab name the unreachable server.
kbay_add_test(NAME tst_RunningLoginWaits TIMEOUT 300 QT_LEAK_STACKS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_RunningLoginWaits.cpp ${CMAKE_CURRENT_LIST_DIR}/AccountProgramRig.h
    LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform LABELS account integration
    INCLUDES ${PROJECT_SOURCE_DIR}/tests/app/integration ${PROJECT_SOURCE_DIR}/tests/app/profiles)
set_property(TEST tst_RunningLoginWaits APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")
