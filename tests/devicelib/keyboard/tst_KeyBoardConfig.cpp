// The configuration switch on the simulated keyboard: the caches it empties, the
// addresses it moves (chip type 8 too), the indexes it refuses; and a device
// whose command table lacks the memory read.

#include "BaseProtocol.h"
#include "KeyboardTestFixture.h"
#include "TestMain.h"
#include "TestWait.h"

#include <QMutex>
#include <QWaitCondition>

class tst_KeyBoardConfig : public QObject
{
    Q_OBJECT
private slots:
    void switchMovesEveryConfigurationAddress_data();
    void switchMovesEveryConfigurationAddress();
    void switchEmptiesCaches();
    void refusedIndexesSendNothing();
    void failedSwitchKeepsCurrentConfiguration();
    void missingReadCommandNeverDecodesRequest();
    void customLightColoursOfChosenPositions();
    void reportedConfigurationMovesAddresses();
};

void tst_KeyBoardConfig::switchMovesEveryConfigurationAddress_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("configuration");
    QTest::newRow("chip type 2, configuration 3") << "Y700diy-98" << 3;
    QTest::newRow("chip type 8, configuration 2") << "RQK900-98RT" << 2;
    QTest::newRow("chip type 8, configuration 1") << "RQK900-98RT" << 1;
}

// Fault caught: a setting of the old configuration changed after a switch, or
// an address the switch forgets (the key layers, the rollers, the triggers).
void tst_KeyBoardConfig::switchMovesEveryConfigurationAddress()
{
    QFETCH(QString, model);
    QFETCH(int, configuration);
    KeyboardRig rig(model);
    OPEN_RIG(rig);
    rig.clock.resetWaits();
    QVERIFY(rig.keyboard->setCurConfig(configuration));
    QVERIFY(rig.clock.waitedUs() >= 300000);
    QCOMPARE(rig.mem(0x2C, 4), bytes({0x00, configuration, 0x00, 0x05}));
    QCOMPARE(rig.keyboard->curConfigId(), configuration);
    const quint32 base = configBase(configuration);

    rig.clear();
    QVERIFY(rig.keyboard->setSleepTime(33));
    QVERIFY(rig.keyboard->setWinLock(1));
    QVERIFY(rig.keyboard->setWASDSwitch(1));
    QVERIFY(rig.keyboard->setReturnRate(0, 2));
    QVERIFY(rig.keyboard->setGlobalRTConfigID(1));
    QVERIFY(rig.keyboard->setTriggerInfoList({QVariantMap{{"TTravel", 77}}}));
    QVERIFY(rig.keyboard->setKeyNotCache({{"KeyID", 2}, {"LayoutID", 3}, {"KeyType", 3}, {"KeyInfo", QVariantMap{{"KeyCode", 0x81}}}}));
    QList<quint32> written;
    for (const MemoryCommand& c : rig.writes())
        written << c.address;
    QCOMPARE(written, (QList<quint32>{base + 48, base + 4, base + 28, base + 44, base + 140, base + 256,
                                      base + 0x4000 + 32}));
    QCOMPARE(rig.mem(base + 48, 1), bytes({33}));
    QCOMPARE(rig.mem(configBase(0) + 48, 1), bytes({0x0A}));

    rig.clear();
    QVERIFY(rig.keyboard->getRollerKeyInfoList().value("code").toString() == QLatin1String("1"));
    QCOMPARE(rig.reads().first().address, base + 0x520);
    rig.clear();
    QVERIFY(rig.keyboard->getKeyInfoList({4}, 1).value("code").toString() == QLatin1String("1"));
    QCOMPARE(rig.reads().first().address, base + 0x2000 + 64);

    // The absolute words stay where they are.
    rig.clear();
    QVERIFY(rig.keyboard->setWaveFilter(3));
    QVERIFY(rig.keyboard->setEvaluationMode(0));
    QVERIFY(rig.keyboard->getFWVersion().value("code").toString() == QLatin1String("1"));
    QCOMPARE(rig.memoryCommands().at(0).address, 0x3Cu);
    QCOMPARE(rig.memoryCommands().at(1).address, 0x38u);
    QCOMPARE(rig.memoryCommands().at(2).address, 8u);
}

void tst_KeyBoardConfig::switchEmptiesCaches()
{
    KeyboardRig rig(QStringLiteral("RQK900-98RT"));
    OPEN_RIG(rig);
    QVERIFY(rig.keyboard->getKeyInfoList({1, 2}, 0).value("code").toString() == QLatin1String("1"));
    QVERIFY(rig.keyboard->getKeyInfoList({3}, 3).value("code").toString() == QLatin1String("1"));
    QVERIFY(rig.keyboard->getTriggerInfoList({4}).value("code").toString() == QLatin1String("1"));
    // The same configuration: nothing changes.
    rig.clear();
    QVERIFY(rig.keyboard->setCurConfig(0));
    QCOMPARE(rig.reportCount(), 0);
    QVERIFY(!rig.keyboard->keyCache(0).isEmpty());

    QVERIFY(rig.keyboard->setCurConfig(1));
    for (int layer = 0; layer < 4; ++layer)
        QVERIFY(rig.keyboard->keyCache(layer).isEmpty());
    QVERIFY(rig.keyboard->triggerCache().isEmpty());
    QCOMPARE(rig.keyboard->keyIdList(), (QVariantList{3}));
    // A cached trigger write after the switch has no selection of the new
    // configuration to work on.
    rig.clear();
    QVERIFY(!rig.keyboard->setDeadZone({{0, 4}}, 9));
    QCOMPARE(rig.reportCount(), 0);
}

// Fault caught: configuration 4, which the device core has no block for,
// recorded as current while every address stays on the old one.
void tst_KeyBoardConfig::refusedIndexesSendNothing()
{
    KeyboardRig rig;
    OPEN_RIG(rig);
    QVERIFY(rig.keyboard->getKeyInfoList({1}, 0).value("code").toString() == QLatin1String("1"));
    rig.clear();
    rig.clock.resetWaits();
    for (int index : {4, 5, -1})
        QVERIFY(!rig.keyboard->setCurConfig(index));
    QCOMPARE(rig.reportCount(), 0);
    QCOMPARE(rig.clock.waitedUs(), qint64(0));
    QCOMPARE(rig.keyboard->curConfigId(), 0);
    QVERIFY(!rig.keyboard->keyCache(0).isEmpty());
}

void tst_KeyBoardConfig::failedSwitchKeepsCurrentConfiguration()
{
    KeyboardRig rig;
    OPEN_RIG(rig);
    QVERIFY(rig.keyboard->getKeyInfoList({1}, 0).value("code").toString() == QLatin1String("1"));
    rig.sim->failWritesAt(0x2C);
    rig.clock.resetWaits();
    QVERIFY(!rig.keyboard->setCurConfig(2));
    QVERIFY(rig.clock.waitedUs() >= 300000);
    QCOMPARE(rig.keyboard->curConfigId(), 0);
    QVERIFY(rig.keyboard->keyCache(0).isEmpty());
    rig.clear();
    QVERIFY(rig.keyboard->setSleepTime(12));
    QCOMPARE(rig.writes().first().address, configBase(0) + 48);
}

namespace {

// A command table without the memory read: the read "succeeds" and leaves the
// request in the buffer. Writes must never follow.
class NoReadCountingProtocol : public BaseProtocol
{
public:
    using BaseProtocol::BaseProtocol;
    bool getDeviceMemory(uint8_t*, uint8_t) override { return true; }
    bool setDeviceMemory(uint8_t*, uint8_t) override
    {
        ++writes;
        return true;
    }
    int writes = 0;
};

} // namespace

// Fault caught: the request bytes (count, address) taken for memory contents and
// written back or answered as settings.
void tst_KeyBoardConfig::missingReadCommandNeverDecodesRequest()
{
    TestKeyBoard keyboard(QStringLiteral("Y700diy-98"), QStringLiteral("wired"));
    QWaitCondition condition;
    QMutex mutex;
    bool waiting = false;
    NoReadCountingProtocol protocol(nullptr, keyboard.getDeviceInfo(), &condition, &mutex, &waiting);
    keyboard.swapProtocol(&protocol);
    QCOMPARE(keyboard.getCurConfig().value("code").toString(), QStringLiteral("0"));
    keyboard.getCurConfigAdd(1);
    keyboard.setCurConfigId(0);

    QVERIFY(!keyboard.setSleepTime(5));
    QVERIFY(!keyboard.setGlobalRTConfigID(1));
    QVERIFY(!keyboard.setDeadZoneNoCache({QVariantMap{{"ID", 1}, {"DeadZone", 3}}}));
    QCOMPARE(protocol.writes, 0);
    QCOMPARE(keyboard.getSleepTime().value("code").toString(), QStringLiteral("0"));
    QCOMPARE(keyboard.getReturnRate().value("code").toString(), QStringLiteral("0"));
    QCOMPARE(keyboard.getKeyInfoList({1}, 0).value("code").toString(), QStringLiteral("0"));
    QCOMPARE(keyboard.getTriggerInfoList().value("code").toString(), QStringLiteral("0"));
    QTest::ignoreMessage(QtDebugMsg, "getFWVersion Error! 8");
    const ResultMap version = keyboard.getFWVersion();
    QCOMPARE(version.value("code").toString(), QStringLiteral("0"));
    QCOMPARE(version.value("msg").toString(), QStringLiteral("获版本信息失败！"));
    keyboard.swapProtocol(nullptr);
}

// Fault caught: a light read from another mode's block, or a position past the
// 132 lights answered from beyond the table.
void tst_KeyBoardConfig::customLightColoursOfChosenPositions()
{
    KeyboardRig rig;
    OPEN_RIG(rig);
    const quint32 block = 0x1001A000 + 1024;
    rig.set(block, bytes({1, 2, 3, 9}));
    rig.set(block + 4 * 5, bytes({0x10, 0x20, 0x30, 0x99}));
    const ResultMap result = rig.keyboard->getCustomLightModel(1, {5, 5, 0});
    QCOMPARE(result.value("msg").toString(), QStringLiteral("获取灯效模式详细信息成功！"));
    const QVariantMap five{{"R", 0x10}, {"G", 0x20}, {"B", 0x30}};
    QCOMPARE(result.value("DataList").toList(),
             (QVariantList{five, five, QVariantMap{{"R", 1}, {"G", 2}, {"B", 3}}}));
    QCOMPARE(rig.reads().size(), 22);
    QCOMPARE(rig.reads().first().address, block);
    QCOMPARE(rig.reads().last().address, block + 21 * 24);
    rig.clear();
    QCOMPARE(rig.keyboard->getCustomLightModel(0, {}).value("code").toString(), QStringLiteral("1"));
    QCOMPARE(rig.reads().size(), 22);
    rig.clear();
    QCOMPARE(rig.keyboard->getCustomLightModel(0, {132}).value("code").toString(), QStringLiteral("0"));
    QCOMPARE(rig.reportCount(), 0);
    rig.sim->failReadsAt(0x1001A000 + 21 * 24);
    const ResultMap failed = rig.keyboard->getCustomLightModel(0, {1});
    QCOMPARE(failed.value("code").toString(), QStringLiteral("0"));
    QVERIFY(failed.value("DataList").toList().isEmpty());
}

// Fault caught: a configuration the keyboard reports by itself taken as known
// while the addresses still hold the bare offsets, so that the next setting is
// written into the device's global words.
void tst_KeyBoardConfig::reportedConfigurationMovesAddresses()
{
    KeyboardRig rig;
    QVERIFY(rig.open());
    QSignalSpy reported(rig.keyboard.get(), &BaseDevice::emitCustomChange);
    rig.sim->pushReport(bytes({0x07, 0x01, 0x02, 0, 0, 0, 0, 0, 90}).leftJustified(64, '\0'));
    QVERIFY(reported.wait(TestWait::Ms));
    QCOMPARE(rig.keyboard->curConfigId(), 2);
    rig.clear();
    QVERIFY(rig.keyboard->setSleepTime(40));
    QCOMPARE(rig.writes().size(), 1);
    QCOMPARE(rig.writes().first().address, configBase(2) + 48);
    QCOMPARE(rig.mem(48, 1), QByteArray(1, '\0'));
}

KBAY_TEST_GUILESS_MAIN(tst_KeyBoardConfig)
#include "tst_KeyBoardConfig.moc"
