// The travel page's sliders under Qt Quick Test: the level slider of the
// rapid-trigger sensitivities and the trigger travel slider's two stretches.
#include <QtQuickTest>

int main(int argc, char** argv)
{
    // The software scene graph renders without a GPU, also on the offscreen platform.
    qputenv("QT_QUICK_BACKEND", "software");
    return quick_test_main(argc, argv, "KeyboardTravelQml", QUICK_TEST_SOURCE_DIR);
}
