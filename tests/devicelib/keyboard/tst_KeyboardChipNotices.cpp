// The notices the chip keyboards send by themselves, pushed by the simulated
// keyboard through the real listen loop: which class takes which notice in
// which layout, the signals and their order, the configuration change with its
// pause, name read, re-pointed addresses and emptied caches; and the Telink
// keyboards' system display mode.

#include "KeyboardChipFixture.h"
#include "TestMain.h"
#include "TestWait.h"

namespace {

constexpr quint32 ConfigNameOffset = 0xF0;

// Every signal of the notices in the order it came, as one line each.
class SignalLog : public QObject
{
public:
    explicit SignalLog(BaseDevice* device)
    {
        connect(device, &BaseDevice::emitConfigChange, this, [this](const QVariantMap& map) {
            lines.append(QStringLiteral("config %1 %2")
                             .arg(map.value("CurConfigID").toInt())
                             .arg(map.value("ConfigName").toString()));
        });
        connect(device, &BaseDevice::emitBattreyChange, this,
                [this](const QString& level) { lines.append(QStringLiteral("battery ") + level); });
        connect(device, &BaseDevice::emitCustomChange, this, [this](const QVariantMap& map) {
            lines.append(QStringLiteral("custom"));
            customs.append(map);
        });
        connect(device, &BaseDevice::emitCalibrationData, this, [this](const QVariantList& list) {
            lines.append(QStringLiteral("diagnostics"));
            diagnostics.append(list);
        });
        connect(device, &BaseDevice::emitAiKeyPressed, this,
                [this](const QString& key) { lines.append(QStringLiteral("ai ") + key); });
    }

    QStringList lines;
    QList<QVariantMap> customs;
    QList<QVariantList> diagnostics;
};

using Packed = SimChipKeyboard::PackedStatus;

Packed packed(int configuration, int battery, int modeByte, int stateByte)
{
    Packed p;
    p.configuration = quint8(configuration);
    p.lowNibble = 0x0A;
    p.battery = quint8(battery);
    p.systemModeByte = quint8(modeByte);
    p.batteryStateByte = quint8(stateByte);
    return p;
}

// The diagnostics record of the example key: row 3, column 5; every flag of
// byte 3 but ATIError set apart; counts 0x1234.
QByteArray exampleRecord()
{
    return bytes({0x2B, 0b10101110, 200, 17, 0x34, 0x12, 0x78, 0x56, 0x01, 0x00, 0xFF, 0xFF});
}

QVariantMap diagnosticsMap()
{
    return {{"KeyID", 71},        {"ATIError", 0},    {"ATIStatus", 3},
            {"MaxDeltaStatus", 1}, {"ATIHavePress", 1}, {"KeyDisErr", 0},
            {"Save", 1},          {"NormalisedDelta", 200}, {"Movement", 17},
            {"Counts", 4660},     {"LTA", 0x5678},    {"MulDivPar", 1},
            {"SampleMaxDelta", 0xFFFF}};
}

} // namespace

class tst_KeyboardChipNotices : public QObject
{
    Q_OBJECT

private slots:
    void configurationChange_data();
    void configurationChange();
    void statusLayoutByModel_data();
    void statusLayoutByModel();
    void packedFields();
    void diagnosticsRecord_data();
    void diagnosticsRecord();
    void aiKey_data();
    void aiKey();
    void noticesOfOtherClassesAreIgnored();
    void systemDisplayMode_data();
    void systemDisplayMode();
};

// The general-layout status notices of one keyboard with the configuration
// changes they carry, checked on the way.
template <typename Chip>
void runConfigurationChange(const QString& model, int chipType, quint8 reportId)
{
    ChipKeyboardRig<Chip> rig(model, QStringLiteral("wired"), chipType);
    OPEN_CHIP_KEYBOARD(rig);
    SignalLog log(rig.device.get());
    const quint32 nameAddress = SimKeyboard::configBase(2) + ConfigNameOffset;
    rig.sim->setMemory(nameAddress, QByteArray("Office").leftJustified(16, '\0'));

    rig.sim->pushGeneralStatus(reportId, 1, 1, 150);
    QTRY_COMPARE_WITH_TIMEOUT(log.lines, (QStringList{"battery 100", "custom"}), TestWait::Ms);
    QCOMPARE(log.customs.at(0), (QVariantMap{{"CurConfigID", 1}, {"Electricity", "100"},
                                             {"BatStatus", 1}, {"DeviceName", model}}));
    QCOMPARE(log.customs.at(0).value("Electricity").userType(), int(QMetaType::QString));
    QCOMPARE(rig.device->curConfigId(), 1);
    QCOMPARE(rig.reportCount(), 0);

    // The same configuration again: no configuration signal.
    rig.sim->pushGeneralStatus(reportId, 1, 0, 80);
    QTRY_COMPARE_WITH_TIMEOUT(log.lines.size(), 4, TestWait::Ms);
    QCOMPARE(log.lines.mid(2), (QStringList{"battery 80", "custom"}));

    // Another one: pause, name read, signal, then the status; the caches of the
    // old configuration are gone and the addresses are the new one's.
    rig.device->getCurConfigAdd(2);
    rig.device->setKeyCache(0, {{"state", "1"}});
    rig.device->setTriggerCache({{"state", "1"}});
    rig.clock.resetWaits();
    rig.sim->pushGeneralStatus(reportId, 2, 0, 60);
    QTRY_COMPARE_WITH_TIMEOUT(log.lines.size(), 7, TestWait::Ms);
    QCOMPARE(log.lines.mid(4), (QStringList{"config 2 Office", "battery 60", "custom"}));
    QVERIFY(rig.clock.waitedUs() >= 100000);
    QCOMPARE(rig.device->curConfigId(), 2);
    QCOMPARE(rig.device->configBase(), SimKeyboard::configBase(2));
    QVERIFY(rig.device->keyCache(0).isEmpty());
    QVERIFY(rig.device->triggerCache().isEmpty());
}

// Fault caught: a configuration signal on the first notice, or one without
// the pause, the name, or before the status signals; the caches and
// configuration addresses left on the old configuration after a change.
void tst_KeyboardChipNotices::configurationChange_data()
{
    QTest::addColumn<QString>("className");
    QTest::newRow("RQK800, report 0x07") << "KBForWCHRQK800";
    QTest::newRow("Telink Y700diy-98, report 0xBD") << "KBForTelink";
    QTest::newRow("plain keyboard RQK900-98RT, device core's handler") << "KeyBoard";
}

void tst_KeyboardChipNotices::configurationChange()
{
    QFETCH(QString, className);
    if (className == QLatin1String("KBForWCHRQK800"))
        runConfigurationChange<KBForWCHRQK800>(QStringLiteral("RQK800"), 8, 0x07);
    else if (className == QLatin1String("KBForTelink"))
        runConfigurationChange<KBForTelink>(QStringLiteral("Y700diy-98"), -1, 0xBD);
    else
        runConfigurationChange<KeyBoard>(QStringLiteral("RQK900-98RT"), -1, 0x07);
}

// Fault caught: the packed layout chosen by fragment or letter case, or the
// general layout's battery signal sent with the packed one.
void tst_KeyboardChipNotices::statusLayoutByModel_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("packedLayout");
    QTest::newRow("H83 Air: packed") << "H83 Air" << true;
    QTest::newRow("S67: packed") << "S67" << true;
    QTest::newRow("h83 air: general") << "h83 air" << false;
    QTest::newRow("S67 Pro: general") << "S67 Pro" << false;
    QTest::newRow("Y700diy-98: general") << "Y700diy-98" << false;
}

void tst_KeyboardChipNotices::statusLayoutByModel()
{
    QFETCH(QString, model);
    QFETCH(bool, packedLayout);
    ChipKeyboardRig<KBForTelink> rig(model);
    OPEN_CHIP_KEYBOARD(rig);
    SignalLog log(rig.device.get());
    if (packedLayout) {
        rig.sim->pushPackedStatus(0xBD, packed(2, 90, 1, 0x40));
        QTRY_COMPARE_WITH_TIMEOUT(log.lines, (QStringList{"custom"}), TestWait::Ms);
        QCOMPARE(log.customs.at(0), (QVariantMap{{"CurConfigID", 2}, {"Electricity", 90},
                                                 {"BatStatus", 1}, {"SystemMode", 1},
                                                 {"DeviceName", model}}));
    } else {
        rig.sim->pushGeneralStatus(0xBD, 2, 1, 90);
        QTRY_COMPARE_WITH_TIMEOUT(log.lines, (QStringList{"battery 90", "custom"}), TestWait::Ms);
        QCOMPARE(log.customs.at(0), (QVariantMap{{"CurConfigID", 2}, {"Electricity", "90"},
                                                 {"BatStatus", 1}, {"DeviceName", model}}));
    }
}

// Fault caught: the configuration taken from the whole byte, the battery not
// clamped, the mode or state read from other bits.
void tst_KeyboardChipNotices::packedFields()
{
    ChipKeyboardRig<KBForWCH585> rig(QStringLiteral("N67"));
    OPEN_CHIP_KEYBOARD(rig);
    SignalLog log(rig.device.get());
    rig.sim->pushPackedStatus(0x0C, packed(3, 150, 0x02, 0xC5));
    QTRY_COMPARE_WITH_TIMEOUT(log.lines, (QStringList{"custom"}), TestWait::Ms);
    const QVariantMap custom = log.customs.at(0);
    QCOMPARE(custom, (QVariantMap{{"CurConfigID", 3}, {"Electricity", 100}, {"BatStatus", 3},
                                  {"SystemMode", 0}, {"DeviceName", "N67"}}));
    QCOMPARE(custom.value("Electricity").userType(), int(QMetaType::Int));
}

// Fault caught: the key position decoded column first, a flag from the wrong
// bit, a 16-bit field read big-endian.
void tst_KeyboardChipNotices::diagnosticsRecord_data()
{
    QTest::addColumn<QString>("className");
    QTest::newRow("CH585, report 0x0C") << "KBForWCH585";
    QTest::newRow("RQK800, report 0x07") << "KBForWCHRQK800";
}

void tst_KeyboardChipNotices::diagnosticsRecord()
{
    QFETCH(QString, className);
    QList<QVariantList> received;
    if (className == QLatin1String("KBForWCH585")) {
        ChipKeyboardRig<KBForWCH585> rig(QStringLiteral("N67"));
        OPEN_CHIP_KEYBOARD(rig);
        SignalLog log(rig.device.get());
        rig.sim->pushDiagnostics(0x0C, exampleRecord());
        QTRY_COMPARE_WITH_TIMEOUT(log.lines, (QStringList{"diagnostics"}), TestWait::Ms);
        received = log.diagnostics;
    } else {
        ChipKeyboardRig<KBForWCHRQK800> rig(QStringLiteral("RQK800"), QStringLiteral("wired"), 8);
        OPEN_CHIP_KEYBOARD(rig);
        SignalLog log(rig.device.get());
        rig.sim->pushDiagnostics(0x07, exampleRecord());
        QTRY_COMPARE_WITH_TIMEOUT(log.lines, (QStringList{"diagnostics"}), TestWait::Ms);
        received = log.diagnostics;
    }
    QCOMPARE(received.at(0).size(), 1);
    QCOMPARE(received.at(0).at(0).toMap(), diagnosticsMap());
}

// Fault caught: leading zeros, upper-case digits, the value read big-endian.
void tst_KeyboardChipNotices::aiKey_data()
{
    QTest::addColumn<bool>("telink");
    QTest::addColumn<quint32>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("Telink 0x1A") << true << 0x1Au << "1a";
    QTest::newRow("Telink 0") << true << 0u << "0";
    QTest::newRow("RQK800 0x00ABCDEF") << false << 0x00ABCDEFu << "abcdef";
}

void tst_KeyboardChipNotices::aiKey()
{
    QFETCH(bool, telink);
    QFETCH(quint32, value);
    QFETCH(QString, text);
    QStringList lines;
    if (telink) {
        ChipKeyboardRig<KBForTelink> rig(QStringLiteral("Y700diy-98"));
        OPEN_CHIP_KEYBOARD(rig);
        SignalLog log(rig.device.get());
        rig.sim->pushAiKey(0xBD, value);
        QTRY_COMPARE_WITH_TIMEOUT(log.lines.size(), 1, TestWait::Ms);
        lines = log.lines;
    } else {
        ChipKeyboardRig<KBForWCHRQK800> rig(QStringLiteral("RQK800"), QStringLiteral("wired"), 8);
        OPEN_CHIP_KEYBOARD(rig);
        SignalLog log(rig.device.get());
        rig.sim->pushAiKey(0x07, value);
        QTRY_COMPARE_WITH_TIMEOUT(log.lines.size(), 1, TestWait::Ms);
        lines = log.lines;
    }
    QCOMPARE(lines, QStringList{QStringLiteral("ai ") + text});
}

// Fault caught: a class taking a notice kind or report id that is not its own
// (the device core's handler decodes all of them).
void tst_KeyboardChipNotices::noticesOfOtherClassesAreIgnored()
{
    {
        ChipKeyboardRig<KBForTelink> rig(QStringLiteral("Y700diy-98"));
        OPEN_CHIP_KEYBOARD(rig);
        SignalLog log(rig.device.get());
        rig.sim->pushDiagnostics(0xBD, exampleRecord());
        rig.sim->pushGeneralStatus(0x07, 1, 1, 50);
        rig.sim->pushAiKey(0xBB, 5);
        rig.sim->pushAiKey(0xBD, 7); // the marker: everything before it was handled
        QTRY_COMPARE_WITH_TIMEOUT(log.lines, (QStringList{"ai 7"}), TestWait::Ms);
    }
    {
        ChipKeyboardRig<KBForWCH585> rig(QStringLiteral("N67"));
        OPEN_CHIP_KEYBOARD(rig);
        SignalLog log(rig.device.get());
        rig.sim->pushAiKey(0x0C, 7);
        rig.sim->pushPackedStatus(0xBD, packed(1, 50, 0, 0));
        rig.sim->pushDiagnostics(0x07, exampleRecord());
        rig.sim->pushDiagnostics(0x0C, exampleRecord());
        QTRY_COMPARE_WITH_TIMEOUT(log.lines, (QStringList{"diagnostics"}), TestWait::Ms);
    }
    {
        ChipKeyboardRig<KBForWCHRQK800> rig(QStringLiteral("RQK800"), QStringLiteral("wired"), 8);
        OPEN_CHIP_KEYBOARD(rig);
        SignalLog log(rig.device.get());
        // The rapid-trigger notice of the device core is not this keyboard's.
        rig.sim->pushNotice(0x07, 0x03, bytes({1, 2, 3, 4, 5, 6}));
        rig.sim->pushAiKey(0xBD, 5);
        rig.sim->pushAiKey(0x07, 7);
        QTRY_COMPARE_WITH_TIMEOUT(log.lines, (QStringList{"ai 7"}), TestWait::Ms);
    }
}

// Fault caught: the mode read at the device core's address, a mode answered
// from the request bytes after a failed read, a read on models without one.
void tst_KeyboardChipNotices::systemDisplayMode_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("readFails");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QVariantMap>("data");
    QTest::addColumn<int>("reads");
    QTest::newRow("H83 Air") << "H83 Air" << false << "1" << QVariantMap{{"SystemMode", 1}} << 1;
    QTest::newRow("S67") << "S67" << false << "1" << QVariantMap{{"SystemMode", 1}} << 1;
    QTest::newRow("H83 Air, read fails") << "H83 Air" << true << "0" << QVariantMap{} << 1;
    QTest::newRow("Y700diy-98: none") << "Y700diy-98" << false << "1"
                                      << QVariantMap{{"SystemMode", 0}} << 0;
}

void tst_KeyboardChipNotices::systemDisplayMode()
{
    QFETCH(QString, model);
    QFETCH(bool, readFails);
    QFETCH(QString, code);
    QFETCH(QVariantMap, data);
    QFETCH(int, reads);
    ChipKeyboardRig<KBForTelink> rig(model);
    OPEN_CHIP_KEYBOARD(rig);
    rig.sim->setMemory(56, bytes({1}));
    if (readFails)
        rig.sim->failReadsAt(56);
    const ResultMap result = rig.device->getSystemDisplayMode();
    QCOMPARE(result.value("code").toString(), code);
    QCOMPARE(result.value("DataMap").toMap(), data);
    QCOMPARE(rig.reportCount(), reads);
    if (reads) {
        QCOMPARE(rig.reads().at(0).count, 4);
        QCOMPARE(rig.reads().at(0).address, 56u);
    }
}

KBAY_TEST_GUILESS_MAIN(tst_KeyboardChipNotices)
#include "tst_KeyboardChipNotices.moc"
