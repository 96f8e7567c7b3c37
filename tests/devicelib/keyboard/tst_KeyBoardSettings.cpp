// The keyboard's settings words on the simulated keyboard: each setter's read and
// its 4-byte write byte for byte, the getters, the WASD shake blocks, the factory
// reset, the support flags and the firmware version.

#include "KeyboardTestFixture.h"
#include "TestMain.h"

// Drives a KeyBoard object against a simulated device and checks both the memory commands it sends
// and the bytes left behind. The table-driven slots take their rows from the _data function of the
// same name, and a row runs on a fresh KeyboardRig or KeyBoard. OPEN_RIG leaves the current
// configuration known and the command log empty, which the exact command counts rely on;
// rig.open() alone leaves the configuration still to be read. Failures are injected per address
// through rig.sim, and rig.clear() restarts the log between steps.
class tst_KeyBoardSettings : public QObject
{
    Q_OBJECT
private slots:
    void setterWritesWord_data();
    void setterWritesWord();
    void getterReadsWord_data();
    void getterReadsWord();
    void evaluationAndPerformanceMode();
    void rateIndexOutsideTableSendsNothing();
    void firstSettingReadsConfigurationFirst();
    void failedConfigurationReadSendsNothingElse();
    void failedReadWritesNothing();
    void wasdShakeFailureText();
    void wasdShakeWritesBothBlocksWithPause();
    void wasdShakeRecordsStateOnlyAfterBothWrites();
    void wasdShakeMigration();
    void factoryResetRestoresAndSignals();
    void supportFlagsPerModel_data();
    void supportFlagsPerModel();
    void firmwareVersionText_data();
    void firmwareVersionText();
};

using Setter = KeyBoardWrite;

// A row gives the word before the call and the word expected back, so the bytes a setter does not
// own show up unchanged. readCount is a column because the sleep setter asks for 8 bytes where the
// others ask for 4.
void tst_KeyBoardSettings::setterWritesWord_data()
{
    QTest::addColumn<Setter>("setter");
    QTest::addColumn<quint32>("offset");
    QTest::addColumn<int>("readCount");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("written");
    // In the word at offset 48, byte 0 is the sleep time, byte 1 the performance mode, byte 2 auto
    // supernucleus and byte 3 auto top speed. In the word at offset 4, byte 1 is the Win lock and
    // byte 2 the full key lock.
    const QByteArray settings = bytes({0x05, 0x02, 0x01, 0x01});
    const QByteArray locks = bytes({0x00, 0x00, 0x01, 0x01});
    QTest::newRow("sleep 30") << Setter([](KeyBoard& k) { return k.setSleepTime(30); }) << 48u << 8
                              << settings << bytes({0x1E, 0x02, 0x01, 0x01});
    // Mode 3 changes two bytes in one write: byte 1 goes from 2 to 3 and byte 3 from 1 to 0.
    QTest::newRow("performance 3 turns top speed off")
        << Setter([](KeyBoard& k) { return k.setPerformanceMode(3); }) << 48u << 4 << settings
        << bytes({0x05, 0x03, 0x01, 0x00});
    QTest::newRow("auto supernucleus") << Setter([](KeyBoard& k) { return k.setAutoSupernucleus(0); })
                                       << 48u << 4 << settings << bytes({0x05, 0x02, 0x00, 0x01});
    QTest::newRow("auto top speed") << Setter([](KeyBoard& k) { return k.setAutoTopSpeed(0); }) << 48u
                                    << 4 << settings << bytes({0x05, 0x02, 0x01, 0x00});
    QTest::newRow("win lock") << Setter([](KeyBoard& k) { return k.setWinLock(1); }) << 4u << 4 << locks
                              << bytes({0x00, 0x01, 0x01, 0x01});
    QTest::newRow("full key lock") << Setter([](KeyBoard& k) { return k.setFullKeyLock(0); }) << 4u << 4
                                   << locks << bytes({0x00, 0x00, 0x00, 0x01});
    // The second argument is an index into the rate codes: 3 gives 0x01, which lands in byte 0
    // (wireless) and byte 2 (wired). Byte 1 keeps its value, and the stale 0x55 in byte 3 goes out
    // as 0.
    QTest::newRow("rate 1000 Hz both, whatever the first argument")
        << Setter([](KeyBoard& k) { return k.setReturnRate(7, 3); }) << 44u << 4
        << bytes({0x08, 0x01, 0x08, 0x55}) << bytes({0x01, 0x01, 0x01, 0x00});
    // Index 6 gives 0x81. The 8K switch in byte 1 stays 0, so choosing 8000 Hz does not turn it
    // on.
    QTest::newRow("rate 8000 Hz") << Setter([](KeyBoard& k) { return k.setReturnRate(0, 6); }) << 44u
                                  << 4 << bytes({0x08, 0x00, 0x08, 0x00})
                                  << bytes({0x81, 0x00, 0x81, 0x00});
}

// Fault caught: a setter that writes another byte, leaves a stale reply byte in
// the write, or writes at the bare offset instead of the configuration's word.
void tst_KeyBoardSettings::setterWritesWord()
{
    QFETCH(Setter, setter);
    QFETCH(quint32, offset);
    QFETCH(int, readCount);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, written);
    KeyboardRig rig;
    OPEN_RIG(rig);
    const quint32 address = configBase(0) + offset;
    // The 0x77 bytes behind the word are a guard: a write longer than 4 bytes would disturb them,
    // even though the sleep setter has them in its 8-byte reply.
    rig.set(address, before + bytes({0x77, 0x77, 0x77, 0x77}));
    QVERIFY(setter(*rig.keyboard));
    const QList<MemoryCommand> commands = rig.memoryCommands();
    QCOMPARE(commands.size(), 2);
    QCOMPARE(commands.at(0).command, SimMemoryDevice::ReadMemory);
    QCOMPARE(commands.at(0).count, readCount);
    QCOMPARE(commands.at(0).address, address);
    QCOMPARE(commands.at(1).count, 4);
    QCOMPARE(commands.at(1).address, address);
    QCOMPARE(commands.at(1).data, written);
    QCOMPARE(rig.mem(address, 8), written + bytes({0x77, 0x77, 0x77, 0x77}));
}

using Getter = KeyBoardRead;

// Expected maps are compared whole, so an extra or missing entry fails the row. Addresses are
// absolute because some values, such as the wave filter at 0x3C, lie outside the configuration.
void tst_KeyBoardSettings::getterReadsWord_data()
{
    QTest::addColumn<Getter>("getter");
    QTest::addColumn<quint32>("address");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QVariantMap>("expected");
    QTest::addColumn<QString>("msg");
    const quint32 b = configBase(0);
    QTest::newRow("sleep") << Getter([](KeyBoard& k) { return k.getSleepTime(); }) << b + 48
                           << bytes({0x1E, 2, 1, 0}) << QVariantMap{{"SleepTime", 30}} << "获取休眠信息成功！";
    QTest::newRow("performance") << Getter([](KeyBoard& k) { return k.getPerformanceMode(); }) << b + 48
                                 << bytes({0x1E, 2, 1, 0})
                                 << QVariantMap{{"ModeID", 2}, {"AutoSupernucleus", 1}}
                                 << "获取性能模式信息成功！";
    QTest::newRow("wasd") << Getter([](KeyBoard& k) { return k.getWASDSwitch(); }) << b + 28
                          << bytes({1}) << QVariantMap{{"State", 1}} << "获取WASD信息成功！";
    QTest::newRow("full key lock") << Getter([](KeyBoard& k) { return k.getFullKeyLock(); }) << b + 4
                                   << bytes({0, 0, 1, 0}) << QVariantMap{{"State", 1}}
                                   << "获取全键无冲状态成功！";
    QTest::newRow("win lock") << Getter([](KeyBoard& k) { return k.getWinLock(); }) << b + 4
                              << bytes({0, 1, 0, 0}) << QVariantMap{{"State", 1}}
                              << "获取Win键锁定状态成功！";
    QTest::newRow("wave filter") << Getter([](KeyBoard& k) { return k.getWaveFilter(); }) << 0x3Cu
                                 << bytes({4}) << QVariantMap{{"Value", 4}} << "获取滤波器信息成功！";
    // 0x81 maps back to index 6, the reverse of the setter. The unknown code 0x03 is answered as
    // index 0 and does not fail the read.
    QTest::newRow("rate: 0x03 is no code")
        << Getter([](KeyBoard& k) { return k.getReturnRate(); }) << b + 44 << bytes({0x81, 0x01, 0x03})
        << QVariantMap{{"WirelessReturnRate", 6}, {"Wireless8KSwitch", 1}, {"WiredReturnRate", 0}}
        << "获取汇报率信息成功！";
    // Four 16-bit values, low byte first, in the order a, w, s, d. The bytes 0x10, 0x01 make
    // 0x0110 = 272, which catches a reader that takes the low byte alone.
    QTest::newRow("shake") << Getter([](KeyBoard& k) { return k.getWASDShake(); }) << 0x1001E3CCu
                           << bytes({10, 0, 13, 0, 0x10, 0x01, 10, 0})
                           << QVariantMap{{"aShake", 10}, {"wShake", 13}, {"sShake", 0x110}, {"dShake", 10}}
                           << "获取WASD抖动值成功！";
}

void tst_KeyBoardSettings::getterReadsWord()
{
    QFETCH(Getter, getter);
    QFETCH(quint32, address);
    QFETCH(QByteArray, stored);
    QFETCH(QVariantMap, expected);
    QFETCH(QString, msg);
    KeyboardRig rig;
    OPEN_RIG(rig);
    rig.set(address, stored);
    const ResultMap result = getter(*rig.keyboard);
    QCOMPARE(result.value("code").toString(), QStringLiteral("1"));
    QCOMPARE(result.value("msg").toString(), msg);
    const QVariantMap data = result.value("DataMap").toMap();
    QCOMPARE(data, expected);
    // QVariant's == treats numbers of different types as equal, so a uint 30 would pass the map
    // comparison; the type needs its own check.
    for (const QVariant& value : data)
        QCOMPARE(value.userType(), int(QMetaType::Int));
    QCOMPARE(rig.reads().size(), 1);
    QCOMPARE(rig.reads().first().count, 8);
    QCOMPARE(rig.reads().first().address, address);
}

// Fault caught: mode 3 stored as a performance byte, or the evaluation word
// compared byte by byte.
void tst_KeyBoardSettings::evaluationAndPerformanceMode()
{
    KeyboardRig rig;
    OPEN_RIG(rig);
    // Mode 3 goes to the evaluation word at 0x38 and leaves the performance byte at 0.
    // setPerformanceMode(3), by contrast, stores 3 in that byte, so the two setters are not
    // interchangeable.
    QVERIFY(rig.keyboard->setDevicePerformanceMode(3));
    QCOMPARE(rig.writes().size(), 1);
    QCOMPARE(rig.writes().first().address, 0x38u);
    QCOMPARE(rig.mem(0x38, 4), bytes({0x31, 0x45, 0x56, 0x4C}));
    QCOMPARE(rig.mem(configBase(0) + 48, 4), bytes({0x0A, 0, 0, 0}));
    rig.clear();
    QCOMPARE(rig.keyboard->getDevicePerformanceMode().value("DataMap").toMap().value("ModeID").toInt(), 3);
    // One read is enough, because the evaluation word already settles mode 3.
    QCOMPARE(rig.reads().size(), 1);

    // Leaving mode 3 takes two places: the evaluation word is filled with 0xFF, and the 2 goes
    // into byte 1 at offset 48 with the sleep byte 0x0A kept.
    QVERIFY(rig.keyboard->setDevicePerformanceMode(2));
    QCOMPARE(rig.mem(0x38, 4), bytes({0xFF, 0xFF, 0xFF, 0xFF}));
    QCOMPARE(rig.mem(configBase(0) + 48, 4), bytes({0x0A, 2, 0, 0}));
    QCOMPARE(rig.keyboard->getEvaluationMode().value("DataMap").toMap().value("State").toInt(), 0);
    rig.clear();
    QCOMPARE(rig.keyboard->getDevicePerformanceMode().value("DataMap").toMap(), (QVariantMap{{"ModeID", 2}}));
    QCOMPARE(rig.reads().size(), 2);

    // A failed evaluation read fails the whole read without the second one.
    rig.sim->failReadsAt(0x38);
    // clear() drops the log but not the injected failure, which the next call still meets.
    rig.clear();
    const ResultMap failed = rig.keyboard->getDevicePerformanceMode();
    QCOMPARE(failed.value("code").toString(), QStringLiteral("0"));
    QCOMPARE(failed.value("msg").toString(), QStringLiteral("获取设备性能模式失败！"));
    QCOMPARE(rig.reads().size(), 1);

    QVERIFY(rig.keyboard->setWaveFilter(6));
    QCOMPARE(rig.writes().last().data, bytes({6, 0, 0, 0}));
    QVERIFY(rig.keyboard->setWASDSwitch(1));
    QCOMPARE(rig.writes().last().count, 1);
    QCOMPARE(rig.writes().last().address, configBase(0) + 28);
}

// Fault caught: an index past the seven rate codes read from beyond the table.
void tst_KeyBoardSettings::rateIndexOutsideTableSendsNothing()
{
    KeyboardRig rig;
    OPEN_RIG(rig);
    // Valid indexes run from 0 to 6. The nearest value on either side is refused before even the
    // read of the rate word.
    QVERIFY(!rig.keyboard->setReturnRate(0, 7));
    QVERIFY(!rig.keyboard->setReturnRate(0, -1));
    QCOMPARE(rig.reportCount(), 0);
}

// Fault caught: a setting written at the bare offset 44 (the configuration record)
// before any configuration was read.
void tst_KeyBoardSettings::firstSettingReadsConfigurationFirst()
{
    KeyboardRig rig;
    // open() alone leaves the configuration unknown. Byte 1 of this record names configuration 2,
    // so a setter that assumed configuration 0 would use the wrong base.
    rig.sim->setMemory(0x2C, bytes({0x00, 0x02, 0x00, 0x05}));
    QVERIFY(rig.open());
    QVERIFY(rig.keyboard->setReturnRate(0, 3));
    const QList<MemoryCommand> commands = rig.memoryCommands();
    QCOMPARE(commands.size(), 3);
    QCOMPARE(commands.at(0).address, 0x2Cu);
    QCOMPARE(commands.at(1).address, configBase(2) + 44);
    QCOMPARE(commands.at(2).address, configBase(2) + 44);
    // 0x2C is 44, the same number as the rate word's offset, so a write without the base would
    // land on this record.
    QCOMPARE(rig.mem(0x2C, 4), bytes({0x00, 0x02, 0x00, 0x05}));
    QCOMPARE(rig.keyboard->curConfigId(), 2);
}

// Without the configuration there is no base to add an offset to, so setter and getter both fail
// and do not fall back to a default base.
void tst_KeyBoardSettings::failedConfigurationReadSendsNothingElse()
{
    KeyboardRig rig;
    QVERIFY(rig.open());
    rig.sim->failReadsAt(0x2C);
    QVERIFY(!rig.keyboard->setSleepTime(5));
    QCOMPARE(rig.keyboard->getSleepTime().value("code").toString(), QStringLiteral("0"));
    // The loop pins the address and not the number of attempts: repeated configuration reads pass,
    // a command to another address does not.
    for (const MemoryCommand& c : rig.memoryCommands())
        QCOMPARE(c.address, 0x2Cu);
    QVERIFY(rig.writes().isEmpty());
}

// The Win lock setter owns one byte of the four it writes back, so without a good read it has
// nothing valid for the other three.
void tst_KeyBoardSettings::failedReadWritesNothing()
{
    KeyboardRig rig;
    OPEN_RIG(rig);
    rig.sim->failReadsAt(configBase(0) + 4);
    // ignoreMessage() also fails the test if the message never comes. The text with "Fail 0"
    // belongs to the read step, the one without the 0 to the write step.
    QTest::ignoreMessage(QtDebugMsg, "setWinLock Fail 0! false");
    QVERIFY(!rig.keyboard->setWinLock(1));
    QVERIFY(rig.writes().isEmpty());
    rig.sim->clearFailures();
    rig.sim->failWritesAt(configBase(0) + 4);
    QTest::ignoreMessage(QtDebugMsg, "setWinLock Fail! false");
    QVERIFY(!rig.keyboard->setWinLock(1));
}

// Fault caught: the failure answered with another text than the keyboard's
// own for the shake values.
void tst_KeyBoardSettings::wasdShakeFailureText()
{
    KeyboardRig rig;
    OPEN_RIG(rig);
    rig.sim->failReadsAt(0x1001E3CC);
    const ResultMap failed = rig.keyboard->getWASDShake();
    QCOMPARE(failed.value("code").toString(), QStringLiteral("0"));
    QCOMPARE(failed.value("msg").toString(), QStringLiteral("获取WASD抖动值失败！"));
    // A failure carries no partial data and is not retried.
    QVERIFY(failed.value("DataMap").toMap().isEmpty());
    QCOMPARE(rig.reads().size(), 1);
}

// Fault caught: one block forgotten, the pause between them missing, or the
// values written in the wrong order.
void tst_KeyBoardSettings::wasdShakeWritesBothBlocksWithPause()
{
    KeyboardRig rig;
    OPEN_RIG(rig);
    // Two writes of another operation give the command delays alone.
    rig.clock.resetWaits();
    QVERIFY(rig.keyboard->setWaveFilter(1));
    QVERIFY(rig.keyboard->setWaveFilter(2));
    const qint64 twoWrites = rig.clock.waitedUs();
    rig.clear();
    rig.clock.resetWaits();
    QVERIFY(rig.keyboard->setWASDShake(1));
    // Subtracting the measured cost of two writes leaves the pause alone, 20000 µs or 20 ms, so
    // the check holds even if the per-command delay changes.
    QCOMPARE(rig.clock.waitedUs() - twoWrites, qint64(20000));
    const QList<MemoryCommand> writes = rig.writes();
    QCOMPARE(writes.size(), 2);
    // State 1 means the value 7 for all four keys, 16 bits each, low byte first.
    const QByteArray on = bytes({7, 0, 7, 0, 7, 0, 7, 0});
    QCOMPARE(writes.at(0).address, 0x100003CCu);
    QCOMPARE(writes.at(0).data, on);
    QCOMPARE(writes.at(1).address, 0x1001E3CCu);
    QCOMPARE(writes.at(1).data, on);
    rig.clear();
    QVERIFY(rig.keyboard->setWASDShake(1));
    // The state is remembered after success, so asking for the same one again succeeds without any
    // traffic.
    QCOMPARE(rig.reportCount(), 0);
    QVERIFY(rig.keyboard->setWASDShake(2));
    QCOMPARE(rig.mem(0x100003CC, 8), QByteArray(8, '\0'));
    QCOMPARE(rig.mem(0x1001E3CC, 8), QByteArray(8, '\0'));
}

// Fault caught: a failed write remembered as done, so the same state is never
// written again.
void tst_KeyBoardSettings::wasdShakeRecordsStateOnlyAfterBothWrites()
{
    KeyboardRig rig;
    OPEN_RIG(rig);
    rig.sim->failWritesAt(0x100003CC);
    QVERIFY(!rig.keyboard->setWASDShake(2));
    // The second block is still attempted after the first one fails, but the result is false and
    // the remembered state stays at -1.
    QCOMPARE(rig.writes().size(), 2);
    QCOMPARE(rig.keyboard->wasdShakeState(), -1);
    rig.sim->clearFailures();
    rig.clear();
    // A wrongly remembered 2 would turn this retry into a silent no-op, since an unchanged state
    // is skipped.
    QVERIFY(rig.keyboard->setWASDShake(2));
    QCOMPARE(rig.writes().size(), 2);
    QCOMPARE(rig.keyboard->wasdShakeState(), 2);
}

void tst_KeyBoardSettings::wasdShakeMigration()
{
    {
        KeyboardRig rig(QStringLiteral("H83"));
        OPEN_RIG(rig);
        // The w value is 13 among 10s. On an H83, initDeviceData() replaces this set by 7s in both
        // blocks; the next case shows that four 10s are left alone.
        rig.set(0x1001E3CC, bytes({10, 0, 13, 0, 10, 0, 10, 0}));
        rig.keyboard->initDeviceData();
        QCOMPARE(rig.mem(0x100003CC, 8), bytes({7, 0, 7, 0, 7, 0, 7, 0}));
        QCOMPARE(rig.mem(0x1001E3CC, 8), bytes({7, 0, 7, 0, 7, 0, 7, 0}));
    }
    {
        KeyboardRig rig(QStringLiteral("H83"));
        OPEN_RIG(rig);
        rig.set(0x1001E3CC, bytes({10, 0, 10, 0, 10, 0, 10, 0}));
        QVERIFY(!rig.keyboard->changeWASDShake());
        QVERIFY(rig.writes().isEmpty());
    }
    {
        KeyboardRig rig(QStringLiteral("H83 Air"));
        OPEN_RIG(rig);
        rig.keyboard->initDeviceData();
        // H83 Air contains the name H83 but must not even cause the read.
        QCOMPARE(rig.reportCount(), 0);
    }
}

void tst_KeyBoardSettings::factoryResetRestoresAndSignals()
{
    KeyboardRig rig;
    OPEN_RIG(rig);
    // 99 differs from the restored 10 (0x0A), so the memory check below proves that the restore
    // took place.
    QVERIFY(rig.keyboard->setSleepTime(99));
    // The spy must exist before the call, because the signal is emitted during it.
    QSignalSpy reset(rig.keyboard.get(), &BaseDevice::emitResDefaultSet);
    rig.clock.resetWaits();
    QVERIFY(rig.keyboard->resDefaultSet());
    QCOMPARE(reset.count(), 1);
    QVERIFY(rig.clock.waitedUs() >= 1000000);
    QCOMPARE(rig.sim->restoreCount(), 1);
    QCOMPARE(rig.mem(configBase(0) + 48, 1), bytes({0x0A}));
    // The configuration after the reset is read again before the next setting.
    QCOMPARE(rig.keyboard->curConfigId(), -1);
}

void tst_KeyBoardSettings::supportFlagsPerModel_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("keys");
    QTest::addColumn<bool>("sleep");
    QTest::addColumn<bool>("rate");
    QTest::addColumn<bool>("globalRT");
    QTest::newRow("Z80") << "Z80" << 17 << true << false << false;
    QTest::newRow("RQK900-75RT") << "RQK900-75RT" << 23 << false << false << true;
    QTest::newRow("H83 Air is no H83") << "H83 Air" << 17 << true << true << false;
    QTest::newRow("h83") << "h83" << 17 << true << true << false;
}

void tst_KeyBoardSettings::supportFlagsPerModel()
{
    QFETCH(QString, model);
    QFETCH(int, keys);
    QFETCH(bool, sleep);
    QFETCH(bool, rate);
    QFETCH(bool, globalRT);
    KeyBoard keyboard(model, QStringLiteral("wired"));
    const ResultMap result = keyboard.getSupportParameterInfo();
    QCOMPARE(result.value("code").toString(), QStringLiteral("1"));
    QCOMPARE(result.value("msg").toString(), QStringLiteral("获取设备支持的参数信息成功!"));
    const QVariantMap flags = result.value("DataMap").toMap();
    // A missing flag also converts to false, so the value checks cannot tell "absent" from "off";
    // the entry count narrows that down.
    QCOMPARE(flags.size(), keys);
    QCOMPARE(flags.value("supSleepTime").toBool(), sleep);
    QCOMPARE(flags.value("supReturnRate").toBool(), rate);
    QCOMPARE(flags.value("supGlobalRTConfigID").toBool(), globalRT);
    QCOMPARE(flags.value("supKey").userType(), int(QMetaType::Bool));
    QCOMPARE(flags.value("supOtherLightSwitch").toBool(), false);
}

// The number is split at 100 and the second part is not padded: 105 gives 1 and 5, hence V1.5,
// while 1050 gives 10 and 50, hence V10.50.
void tst_KeyBoardSettings::firmwareVersionText_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text");
    QTest::newRow("105") << 105 << "V1.5";
    QTest::newRow("1203") << 1203 << "V12.3";
    QTest::newRow("100") << 100 << "V1.0";
    QTest::newRow("7") << 7 << "V0.7";
    QTest::newRow("1050") << 1050 << "V10.50";
}

void tst_KeyBoardSettings::firmwareVersionText()
{
    QFETCH(int, number);
    QFETCH(QString, text);
    KeyboardRig rig;
    QVERIFY(rig.open());
    // Stored low byte first: 1203 is 0x04B3 and becomes B3 04.
    rig.set(8, bytes({number & 0xFF, number >> 8, 0, 0}));
    const ResultMap result = rig.keyboard->getFWVersion();
    QCOMPARE(result.value("msg").toString(), QStringLiteral("获版本信息成功！"));
    QCOMPARE(result.value("DataMap").toMap().value("Version").toString(), text);
    // The version sits at the fixed address 8, so no configuration read comes first although only
    // open() was called.
    QCOMPARE(rig.reads().size(), 1);
    QCOMPARE(rig.reads().first().address, 8u);
    rig.sim->failReadsAt(8);
    QCOMPARE(rig.keyboard->getFWVersion().value("msg").toString(), QStringLiteral("获取版本信息失败！"));
}

// The .moc include has to follow the class, because a Q_OBJECT class declared in a .cpp file gets
// its meta-object code from there.
KBAY_TEST_GUILESS_MAIN(tst_KeyBoardSettings)
#include "tst_KeyBoardSettings.moc"
