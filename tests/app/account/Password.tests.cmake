# The password recovery and change of the account object (label "account"):
# its requests, replies and the remembered password against the local https
# stand-in of the account service, and the two popups under Qt Quick Test.
kbay_add_test(NAME tst_PasswordRecovery
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_PasswordRecovery.cpp
    LIBS KBayTestSupport KBayApp ZorviPlatform LABELS account)

# The account pages' logic under Qt Quick Test (the password popups, the login page
# with its registration, the user popup), on stand-ins of the account object.
kbay_add_test(NAME tst_PasswordPopupsQml SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_PasswordPopupsQml.cpp
    LIBS KBayResources Qt5::QuickTest Qt5::Quick LABELS account
    DEFINITIONS PASSWORD_POPUPS_QML_DIR="${CMAKE_CURRENT_LIST_DIR}/qml")

# The recovery through the account object of the program as `main` builds it
# (labels "account" and "integration").
kbay_add_test(NAME tst_RunningPasswordRecovery TIMEOUT 300 QT_LEAK_STACKS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_RunningPasswordRecovery.cpp
    LIBS KBayResources KBayTestSupport KBayApp ZorviSim ZorviPlatform LABELS account integration
    INCLUDES ${PROJECT_SOURCE_DIR}/tests/app/integration)
set_property(TEST tst_RunningPasswordRecovery APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")
