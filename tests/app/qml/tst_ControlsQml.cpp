// The shared controls of the pages, in QML.
#include <QtQuickTest>

int main(int argc, char** argv)
{
    // The software scene graph renders without a GPU, also on the offscreen platform.
    qputenv("QT_QUICK_BACKEND", "software");
    return quick_test_main(argc, argv, "ControlsQml", QUICK_TEST_SOURCE_DIR);
}
