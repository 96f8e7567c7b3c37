// The travel page's sliders under Qt Quick Test: the level slider of the
// rapid-trigger sensitivities and the trigger travel slider's two stretches.
#include "TestMain.h"

#include <QtQuickTest>

KBAY_TEST_REGISTER(tst_KeyboardTravelQml,
    // The software scene graph renders without a GPU, also on the offscreen platform.
    qputenv("QT_QUICK_BACKEND", "software");
    return quick_test_main(argc, argv, "KeyboardTravelQml", KEYBOARD_TRAVEL_QML_DIR);)
