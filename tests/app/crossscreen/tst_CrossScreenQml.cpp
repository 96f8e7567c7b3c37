// The Cross-device page in QML, loaded from the program's resources.
#include "TestMain.h"
#include "TestWait.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

// What the QML tests find in their engine: testWaitMs, the cap of every wait.
class CrossScreenQmlSetup : public QObject
{
    Q_OBJECT
public slots:
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->rootContext()->setContextProperty(QStringLiteral("testWaitMs"), TestWait::Ms);
    }
};

KBAY_TEST_REGISTER(tst_CrossScreenQml,
    qputenv("QT_QUICK_BACKEND", "software");
    CrossScreenQmlSetup setup;
    return quick_test_main_with_setup(argc, argv, "CrossScreenQml", CROSS_SCREEN_QML_DIR, &setup);)

#include "tst_CrossScreenQml.moc"
