#include "ConfigManager.h"
#include "DeviceRequestQueue.h"
#include "MsConfigManager.h"
#include "PointerCenter.h"
#include "PromptManager.h"
#include "TestMain.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

namespace {
// Stands for the device's request queue: the three ends the registry wires.
class FakeReader : public DeviceRequestQueue
{
    Q_OBJECT
public:
    QStringList fullReads;
    QList<int> writes;
    void requestFullRead(QString fileName) override { fullReads << fileName; }
    void requestProfileWrite(QVariantMap, int writeType) override { writes << writeType; }
};
} // namespace

// The registry hands every page the current device's profile converter: after a
// device change only the new converter may be wired to the pipeline.
class tst_PointerCenter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void promptManagerRegistration();
    void replacingTheConfigManager();
    void devicesWithoutProfiles_data();
    void devicesWithoutProfiles();
};

void tst_PointerCenter::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void tst_PointerCenter::promptManagerRegistration()
{
    PointerCenter* registry = PointerCenter::getInstance();
    QCOMPARE(registry, PointerCenter::getInstance());
    QCOMPARE(registry->getPromptManager(), nullptr);
    PromptManager prompts;
    registry->setPromptManager(&prompts);
    QCOMPARE(registry->getPromptManager(), &prompts);
    registry->setPromptManager(nullptr);
    QCOMPARE(registry->getLoginManager(), nullptr);
}

void tst_PointerCenter::replacingTheConfigManager()
{
    PointerCenter* registry = PointerCenter::getInstance();
    FakeReader reader;
    registry->createConfigManager(1, "LW760", 5, &reader);
    QPointer<ConfigManager> first = registry->getConfigManager();
    QVERIFY(qobject_cast<MsConfigManager*>(first.data()));
    emit first->requestDeviceData("one");
    emit first->writeDeviceData({{"CurDpiGear", 1}}, 1);
    QCOMPARE(reader.fullReads, QStringList{"one"});
    QCOMPARE(reader.writes, QList<int>{1});

    registry->createConfigManager(1, "LW760", 5, &reader); // the same mouse again: a fresh manager
    QPointer<ConfigManager> second = registry->getConfigManager();
    QVERIFY(second && second != first);
    QVERIFY(first); // deleted later, from the event loop
    emit first->requestDeviceData("stale");
    emit second->requestDeviceData("two");
    QCOMPARE(reader.fullReads, (QStringList{"one", "two"}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!first);
    QCOMPARE(second->parent(), registry);
}

void tst_PointerCenter::devicesWithoutProfiles_data()
{
    QTest::addColumn<int>("deviceType");
    QTest::newRow("headset") << 3;
    QTest::newRow("station") << 4;
}

void tst_PointerCenter::devicesWithoutProfiles()
{
    QFETCH(int, deviceType);
    PointerCenter* registry = PointerCenter::getInstance();
    FakeReader reader;
    registry->createConfigManager(1, "LW760", 5, &reader);
    QPointer<ConfigManager> mouse = registry->getConfigManager();
    registry->createConfigManager(deviceType, "TZ6", 0, &reader);
    QCOMPARE(registry->getConfigManager(), nullptr);
    emit mouse->requestDeviceData("after");
    QVERIFY(!reader.fullReads.contains("after"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!mouse);
}

KBAY_TEST_GUILESS_MAIN(tst_PointerCenter)
#include "tst_PointerCenter.moc"
