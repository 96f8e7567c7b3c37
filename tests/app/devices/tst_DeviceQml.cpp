// The logic of the device list page, the firmware popups and the pairing pages, in QML.
#include <QtQuickTest>

int main(int argc, char** argv)
{
    // The software scene graph renders without a GPU, also on the offscreen platform.
    qputenv("QT_QUICK_BACKEND", "software");
    return quick_test_main(argc, argv, "DeviceQml", QUICK_TEST_SOURCE_DIR);
}
