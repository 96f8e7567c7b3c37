// The logic of the device list page, the firmware popups and the pairing pages, in QML.
#include "TestMain.h"
#include "TestWait.h"

#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

// Hands the suite's wait cap to the QML tests as testWaitMs.
class DeviceQmlSetup : public QObject
{
    Q_OBJECT
public slots:
    void qmlEngineAvailable(QQmlEngine* engine) { engine->rootContext()->setContextProperty("testWaitMs", TestWait::Ms); }
};

KBAY_TEST_REGISTER(tst_DeviceQml,
    // The software scene graph renders without a GPU, also on the offscreen platform.
    qputenv("QT_QUICK_BACKEND", "software");
    DeviceQmlSetup setup;
    return quick_test_main_with_setup(argc, argv, "DeviceQml", DEVICE_QML_DIR, &setup);)

#include "tst_DeviceQml.moc"
