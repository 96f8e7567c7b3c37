// The parameter page in QML: the layout each mouse gets, the dial, slider and
// field arithmetic, and the page with its panels over a stand-in manager.
#include "TestMain.h"
#include "TestWait.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

// What the QML tests find in their engine: testWaitMs, the cap of every wait
// for an event (tryCompare, tryVerify, waitForRendering), the C++ tests' own.
class MouseParameterQmlSetup : public QObject
{
    Q_OBJECT
public slots:
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->rootContext()->setContextProperty(QStringLiteral("testWaitMs"), TestWait::Ms);
    }
};

KBAY_TEST_REGISTER(tst_MouseParameterQml,
    // The software scene graph renders without a GPU, also on the offscreen platform.
    qputenv("QT_QUICK_BACKEND", "software");
    MouseParameterQmlSetup setup;
    return quick_test_main_with_setup(argc, argv, "MouseParameterQml", MOUSE_PARAMETER_QML_FILE, &setup);)

#include "tst_MouseParameterQml.moc"
