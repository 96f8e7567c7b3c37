// The parameter page in QML: the layout each mouse gets, the dial, slider and
// field arithmetic, and the page with its panels over a stand-in manager.
#include <QtQuickTest>

int main(int argc, char** argv)
{
    // The software scene graph renders without a GPU, also on the offscreen platform.
    qputenv("QT_QUICK_BACKEND", "software");
    return quick_test_main(argc, argv, "MouseParameterQml", QUICK_TEST_SOURCE_FILE);
}
