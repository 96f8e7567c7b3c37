// The QML logic of the mouse performance pages.
#include <QtQuickTest>

int main(int argc, char** argv)
{
    // The software scene graph renders without a GPU, also on the offscreen platform.
    qputenv("QT_QUICK_BACKEND", "software");
    Q_INIT_RESOURCE(MousePerformance);
    return quick_test_main(argc, argv, "MousePerformanceQml", QUICK_TEST_SOURCE_DIR);
}
