// The shared controls of the pages, in QML.
#include "TestMain.h"
#include "TestWait.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

// What the QML tests find in their engine: testWaitMs, the cap of every wait
// for an event (tryCompare, tryVerify, waitForRendering), the C++ tests' own.
class ControlsQmlSetup : public QObject
{
    Q_OBJECT
public slots:
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->rootContext()->setContextProperty(QStringLiteral("testWaitMs"), TestWait::Ms);
    }
};

KBAY_TEST_REGISTER(tst_ControlsQml,
    // The software scene graph renders without a GPU, also on the offscreen platform.
    qputenv("QT_QUICK_BACKEND", "software");
    ControlsQmlSetup setup;
    return quick_test_main_with_setup(argc, argv, "ControlsQml", CONTROLS_QML_DIR, &setup);)

#include "tst_ControlsQml.moc"
