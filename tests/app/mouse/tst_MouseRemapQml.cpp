// The remap page's QML logic: key buttons, combination slots and loading.
#include "TestMain.h"

#include <QtQuickTest>

KBAY_TEST_REGISTER(tst_MouseRemapQml,
    // The software scene graph renders without a GPU, also on the offscreen platform.
    qputenv("QT_QUICK_BACKEND", "software");
    return quick_test_main(argc, argv, "MouseRemapQml", MOUSE_REMAP_QML_DIR);)
