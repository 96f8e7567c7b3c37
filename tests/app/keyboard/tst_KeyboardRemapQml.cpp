// The keyboard remap page's QML logic: the macro name's byte limit, the delay
// display and the layer entries of each system mode.
#include "TestMain.h"

#include <QtQuickTest>

KBAY_TEST_REGISTER(tst_KeyboardRemapQml,
    // The software scene graph renders without a GPU, also on the offscreen platform.
    qputenv("QT_QUICK_BACKEND", "software");
    return quick_test_main(argc, argv, "KeyboardRemapQml", KEYBOARD_REMAP_QML_DIR);)
