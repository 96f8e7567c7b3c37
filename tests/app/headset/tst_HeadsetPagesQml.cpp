// The headset pages' QML, loaded from the program's resources.
#include "TestMain.h"

#include <QtQuickTest>

KBAY_TEST_REGISTER(tst_HeadsetPagesQml,
    // The software scene graph renders without a GPU, also on the offscreen platform.
    qputenv("QT_QUICK_BACKEND", "software");
    return quick_test_main(argc, argv, "HeadsetPagesQml", HEADSET_PAGES_QML_DIR);)
