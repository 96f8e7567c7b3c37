# The QR-code login and binding (label "account"): LoginManager against the local
# https stand-in of the account service and the QR platform, the scan poll on
# the fake clock.
kbay_add_test(NAME tst_QrLogin TIMEOUT 300
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_QrLogin.cpp ${CMAKE_CURRENT_LIST_DIR}/QrLoginRig.h
        ${CMAKE_CURRENT_LIST_DIR}/QrStandInService.cpp ${CMAKE_CURRENT_LIST_DIR}/QrStandInService.h
    LIBS KBayTestSupport KBayApp ZorviPlatform LABELS account)
