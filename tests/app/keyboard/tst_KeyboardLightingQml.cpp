// The keyboard lighting page's QML rules: the name field's 12-byte cut, the
// colour apply step, the colour picker's conversion.
#include "TestMain.h"

#include <QtQuickTest>

KBAY_TEST_REGISTER(tst_KeyboardLightingQml,
    // The software scene graph renders without a GPU, also on the offscreen platform.
    qputenv("QT_QUICK_BACKEND", "software");
    return quick_test_main(argc, argv, "KeyboardLightingQml", KEYBOARD_LIGHTING_QML_DIR);)
