// The dynamic keystroke panel's track logic of the remap page under Qt Quick Test.
#include "TestMain.h"

#include <QtQuickTest>

KBAY_TEST_REGISTER(tst_KeyFunctionsQml,
    // The software scene graph renders without a GPU, also on the offscreen platform.
    qputenv("QT_QUICK_BACKEND", "software");
    return quick_test_main(argc, argv, "KeyFunctionsQml", KEY_FUNCTIONS_QML_DIR);)
