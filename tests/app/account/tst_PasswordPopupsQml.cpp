// The forgot-password and change-password popups under Qt Quick Test, on a
// stand-in of the account object: fields, the resend countdown, which
// operation a confirmation calls, the message's colours.
#include "TestMain.h"

#include <QtQuickTest>

KBAY_TEST_REGISTER(tst_PasswordPopupsQml,
    // The software scene graph renders without a GPU, also on the offscreen platform.
    qputenv("QT_QUICK_BACKEND", "software");
    return quick_test_main(argc, argv, "PasswordPopupsQml", PASSWORD_POPUPS_QML_DIR);)
