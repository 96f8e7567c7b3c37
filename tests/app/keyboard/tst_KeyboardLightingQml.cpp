// The keyboard lighting page's QML rules: the name field's 12-byte cut, the
// colour apply step, the colour picker's conversion.
#include <QtQuickTest>

int main(int argc, char** argv)
{
    // The software scene graph renders without a GPU, also on the offscreen platform.
    qputenv("QT_QUICK_BACKEND", "software");
    return quick_test_main(argc, argv, "KeyboardLightingQml", QUICK_TEST_SOURCE_DIR);
}
