// The headset pages' QML, loaded from the program's resources.
#include <QtQuickTest>

int main(int argc, char** argv)
{
    // The software scene graph renders without a GPU, also on the offscreen platform.
    qputenv("QT_QUICK_BACKEND", "software");
    return quick_test_main(argc, argv, "HeadsetPagesQml", QUICK_TEST_SOURCE_DIR);
}
