# The password recovery and change of the account object (label "account"):
# its requests, replies and the remembered password against the local https
# stand-in of the account service, and the two popups under Qt Quick Test.
kbay_add_test(NAME tst_PasswordRecovery
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_PasswordRecovery.cpp
        ${CMAKE_CURRENT_LIST_DIR}/PasswordStandInService.cpp ${CMAKE_CURRENT_LIST_DIR}/PasswordStandInService.h
    LIBS KBayTestSupport KBayApp ZorviPlatform LABELS account)
