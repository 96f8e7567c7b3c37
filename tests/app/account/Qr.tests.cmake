# The QR-code login and binding (label "account"): LoginManager against the local
# https stand-in of the account service and the QR platform, the scan poll on
# the fake clock.
kbay_add_test(NAME tst_QrLogin TIMEOUT 300
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_QrLogin.cpp ${CMAKE_CURRENT_LIST_DIR}/QrLoginRig.h
    LIBS KBayTestSupport KBayApp ZorviPlatform LABELS account)

# The pages of the QR-code login (the login page's "Scan code" tab, the binding
# popups) with the real account object against the stand-in, under Xvfb; the
# tab's screenshot is written to shots/login_scan_code_tab.png in the test's
# working folder.
kbay_add_test(NAME tst_QrPages TIMEOUT 300 GUI QT_LEAK_STACKS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_QrPages.cpp ${CMAKE_CURRENT_LIST_DIR}/QrLoginRig.h
    LIBS KBayTestSupport KBayApp ZorviPlatform Qt5::Quick LABELS account
    DEFINITIONS QR_PAGES_QML_DIR="${PROJECT_SOURCE_DIR}/app/qml/Account")
set_property(TEST tst_QrPages APPEND PROPERTY ENVIRONMENT "QT_QUICK_BACKEND=software")
