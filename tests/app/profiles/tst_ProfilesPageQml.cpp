// The profiles page's logic under Qt Quick Test: the name entry and which tiles
// offer a delete, on a stand-in of the page's manager.
#include "TestMain.h"

#include <QtQuickTest>

KBAY_TEST_REGISTER(tst_ProfilesPageQml,
    // The software scene graph renders without a GPU, also on the offscreen platform.
    qputenv("QT_QUICK_BACKEND", "software");
    return quick_test_main(argc, argv, "ProfilesPageQml", PROFILES_PAGE_QML_DIR);)
