// The station pages in QML, loaded from the program's resources.
#include <QtQuickTest>

int main(int argc, char** argv)
{
    qputenv("QT_QUICK_BACKEND", "software");
    return quick_test_main(argc, argv, "StationPagesQml", QUICK_TEST_SOURCE_DIR);
}
