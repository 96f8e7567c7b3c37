# The name-and-password login, registration, logout and the remembered password
# of the account object (label "account") against the local https stand-in of
# the account service, on the fake clock.
kbay_add_test(NAME tst_AccountLogin TIMEOUT 300
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_AccountLogin.cpp ${CMAKE_CURRENT_LIST_DIR}/QrLoginRig.h
    LIBS KBayTestSupport KBayApp ZorviPlatform LABELS account)
