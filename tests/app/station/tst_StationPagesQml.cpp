// The station pages in QML, loaded from the program's resources.
#include "TestMain.h"
#include "TestWait.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

// What the QML tests find in their engine: testWaitMs, the cap of every wait
// for an event (tryCompare, tryVerify, waitForRendering), the C++ tests' own.
class StationPagesQmlSetup : public QObject
{
    Q_OBJECT
public slots:
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->rootContext()->setContextProperty(QStringLiteral("testWaitMs"), TestWait::Ms);
    }
};

KBAY_TEST_REGISTER(tst_StationPagesQml,
    qputenv("QT_QUICK_BACKEND", "software");
    StationPagesQmlSetup setup;
    return quick_test_main_with_setup(argc, argv, "StationPagesQml", STATION_PAGES_QML_DIR, &setup);)

#include "tst_StationPagesQml.moc"
