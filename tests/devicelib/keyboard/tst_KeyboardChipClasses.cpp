// The keyboard chip classes: which class the factory makes for a model, the
// address entries their constructors set and how they follow a configuration
// switch, the light-colour command per class, and the supported-feature tables.

#include "DeviceFactory.h"
#include "KBForAI.h"
#include "KeyboardChipFixture.h"
#include "TestMain.h"

namespace {

// Base address the tests expect for configuration 1. It differs from the bare offsets the
// constructors set, so an address that failed to follow setCurConfig(1) is noticed.
constexpr quint32 SecondConfigBase = 0x10007000;

// Builds a map of real bool values. A name in neither list is absent, which the map comparison
// treats as different from false; a name in both lists would end up false, since the second insert
// replaces the first.
QVariantMap flags(std::initializer_list<const char*> on, std::initializer_list<const char*> off)
{
    QVariantMap map;
    for (const char* key : on)
        map.insert(QLatin1String(key), true);
    for (const char* key : off)
        map.insert(QLatin1String(key), false);
    return map;
}

// Full report of the CH585 class, 22 entries. The RQK800 row reuses it with supGlobalRTConfigID
// turned off.
QVariantMap wch585Flags()
{
    return flags({"supSleepTime", "supPerformanceMode", "supEvaluationMode", "supWaveFilter",
                  "supWASDSwitch", "supFullKeyLock", "supWinLock", "supReturnRate",
                  "supCurFwVersion", "supCurLightModel", "supTrendLightModeInfo", "supCustomLight",
                  "supBackLightSwitch", "supKey", "supGlobalRTConfigID", "supTriggerInfoList",
                  "supMacro"},
                 {"supOtherLightSwitch", "supCurSideLightModel", "supChargeLightModelInfo",
                  "supAtmosphereLightModelInfo", "supSideLightModeInfo"});
}

// Leaves supSideLightModeInfo out on purpose: for some Telink models the report has no such entry,
// and the rows that need one add it themselves.
QVariantMap telinkFlags()
{
    return flags({"supSleepTime", "supReturnRate", "supCurFwVersion", "supCurLightModel",
                  "supTrendLightModeInfo", "supCustomLight", "supBackLightSwitch",
                  "supOtherLightSwitch", "supCurSideLightModel", "supChargeLightModelInfo",
                  "supAtmosphereLightModelInfo", "supKey", "supMacro"},
                 {"supPerformanceMode", "supGlobalRTConfigID", "supTriggerInfoList"});
}

// Makes the class directly and bypasses the factory, so a row can pair a class with a model name
// the factory might treat differently. Any name other than the first two gives KBForWCHRQK800, so
// a further class needs its own branch.
std::unique_ptr<BaseDevice> chipDevice(const QString& className, const QString& model)
{
    if (className == QLatin1String("KBForTelink"))
        return std::make_unique<KBForTelink>(model, QStringLiteral("wired"));
    if (className == QLatin1String("KBForWCH585"))
        return std::make_unique<KBForWCH585>(model, QStringLiteral("wired"));
    return std::make_unique<KBForWCHRQK800>(model, QStringLiteral("wired"));
}

// Sends one colour on a fresh rig and returns the logged commands by value, so they outlive the
// rig. If the rig does not open, answered is left untouched; the caller must set it to false
// beforehand to see the failure.
template <typename Chip>
QList<SimChipKeyboard::Command> lightColourCommands(const QString& model, int chipType,
                                                    unsigned char colour, bool* answered)
{
    ChipKeyboardRig<Chip> rig(model, QStringLiteral("wired"), chipType);
    if (!rig.open())
        return {};
    *answered = rig.device->setLightColor(colour);
    return rig.sim->commands();
}

} // namespace

// Covers the points where the chip classes differ from each other and from KeyBoard. Address
// entries are checked twice, as bare offsets straight after construction and as absolute addresses
// once a configuration has been selected. The roller and light-colour tests then look at the
// traffic those entries and overrides produce on a simulated keyboard, while the factory and
// feature-table tests need no open device.
class tst_KeyboardChipClasses : public QObject
{
    Q_OBJECT

private slots:
    void factoryChoosesTheClass_data();
    void factoryChoosesTheClass();
    void constructorAddressEntries();
    void perConfigurationLightAddressesFollowTheSwitch();
    void telinkRollersFollowTheConfiguration();
    void lightColourCommand_data();
    void lightColourCommand();
    void featureTables_data();
    void featureTables();
};

// Fault caught: a whole-name test matching by fragment ("N67-Old", "H83"), or
// a fragment test matching only whole names.
void tst_KeyboardChipClasses::factoryChoosesTheClass_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("className");
    // The trailing "LRV" shows that this family is recognised by a part of the name, unlike N67,
    // where the extra "-Old" below leads to the plain KeyBoard.
    QTest::newRow("Y700diy-98 LRV") << "Y700diy-98 LRV" << "KBForTelink";
    QTest::newRow("H83 Air") << "H83 Air" << "KBForTelink";
    QTest::newRow("S67") << "S67" << "KBForTelink";
    QTest::newRow("N67") << "N67" << "KBForWCH585";
    QTest::newRow("Z80") << "Z80" << "KBForWCH585";
    QTest::newRow("RQK750-98") << "RQK750-98" << "KBForWCH585";
    QTest::newRow("AIKeyboard") << "AIKeyboard" << "KBForAI";
    QTest::newRow("N67-Old") << "N67-Old" << "KeyBoard";
    QTest::newRow("H83") << "H83" << "KeyBoard";
    QTest::newRow("RQK900-98RT") << "RQK900-98RT" << "KeyBoard";
}

void tst_KeyboardChipClasses::factoryChoosesTheClass()
{
    QFETCH(QString, model);
    QFETCH(QString, className);
    std::unique_ptr<BaseDevice> device(DeviceFactory::getDevice(model, QStringLiteral("wired")));
    QVERIFY(device);
    // className() names the most derived class that has Q_OBJECT. A chip class without the macro
    // would report its base class here.
    QCOMPARE(QString::fromLatin1(device->metaObject()->className()), className);
}

// Fault caught: an entry left at the device core's value, or one class's
// entries set in another's constructor.
void tst_KeyboardChipClasses::constructorAddressEntries()
{
    // The probe is never opened and no configuration is selected, so the values read are exactly
    // those the constructor set.
    ChipProbe<KBForTelink> telink(QStringLiteral("H83 Air"), QStringLiteral("wired"));
    QCOMPARE(telink.systemModeAddress(), 56u);
    QCOMPARE(telink.rollerOffset(2), 0x100u); // forward
    QCOMPARE(telink.rollerOffset(3), 0x110u); // back
    // Rollers 0, 1 and 4 lie together from 0x520 on, while this class moves the forward and back
    // rollers to 0x100 and 0x110.
    QCOMPARE(telink.rollerOffset(0), 0x520u);
    QCOMPARE(telink.rollerOffset(1), 0x530u);
    QCOMPARE(telink.rollerOffset(4), 0x540u);
    QCOMPARE(telink.otherLightAddress(), 132u);
    QCOMPARE(telink.sideLightModeInfoAddress(), 152u);

    ChipProbe<KBForWCH585> wch(QStringLiteral("N67"), QStringLiteral("wired"));
    QCOMPARE(wch.systemModeAddress(), 132u);
    // The order is reversed here: forward (0x560) lies above back (0x550).
    QCOMPARE(wch.rollerOffset(2), 0x560u);
    QCOMPARE(wch.rollerOffset(3), 0x550u);
    QCOMPARE(wch.otherLightAddress(), 176u);
    QCOMPARE(wch.sideLightModeInfoAddress(), 180u);

    ChipProbe<KBForWCHRQK800> rqk(QStringLiteral("RQK800"), QStringLiteral("wired"));
    QCOMPARE(rqk.systemModeAddress(), 132u);
    QCOMPARE(rqk.rollerOffset(2), 0x560u);
    // The RQK800 is a mixture: system mode and forward roller as on the CH585, but the two light
    // entries 132 and 152 as on Telink.
    QCOMPARE(rqk.otherLightAddress(), 132u);
    QCOMPARE(rqk.sideLightModeInfoAddress(), 152u);
}

// Fault caught: the constructor's values surviving a switch, or the chip type 8
// offsets not applied to a CH585 keyboard after it.
void tst_KeyboardChipClasses::perConfigurationLightAddressesFollowTheSwitch()
{
    {
        ChipKeyboardRig<KBForWCH585> rig(QStringLiteral("N67"));
        OPEN_CHIP_KEYBOARD(rig);
        QVERIFY(rig.device->setCurConfig(1));
        QCOMPARE(rig.device->configBase(), SecondConfigBase);
        // After the switch the entries are absolute: 0x10007000 + 176 is 0x100070B0. The bare 176
        // from the constructor must be gone.
        QCOMPARE(rig.device->otherLightAddress(), SecondConfigBase + 176);
        QCOMPARE(rig.device->sideLightModeInfoAddress(), SecondConfigBase + 180);
    }
    {
        ChipKeyboardRig<KBForTelink> rig(QStringLiteral("H83 Air"));
        OPEN_CHIP_KEYBOARD(rig);
        QVERIFY(rig.device->setCurConfig(1));
        // The same switch on Telink has to use this class's own offsets, 132 and 152, and not
        // those of the CH585.
        QCOMPARE(rig.device->otherLightAddress(), SecondConfigBase + 132);
        QCOMPARE(rig.device->sideLightModeInfoAddress(), SecondConfigBase + 152);
        // Neither the system mode address nor a roller offset moves.
        QCOMPARE(rig.device->systemModeAddress(), 56u);
        QCOMPARE(rig.device->rollerOffset(2), 0x100u);
    }
}

// Fault caught: the forward and back rollers read at the family's offsets, or
// at bare offsets instead of inside the current configuration.
void tst_KeyboardChipClasses::telinkRollersFollowTheConfiguration()
{
    // A switch to configuration 1 comes first, so that a read at a bare offset, or in
    // configuration 0, shows up as a wrong address.
    ChipKeyboardRig<KBForTelink> rig(QStringLiteral("Y700diy-98"));
    OPEN_CHIP_KEYBOARD(rig);
    QVERIFY(rig.device->setCurConfig(1));
    // The forward and back rollers get the left and right rollers' volume keys.
    rig.sim->setMemory(SecondConfigBase + 0x100, rig.sim->memory(SecondConfigBase + 0x520, 16));
    rig.sim->setMemory(SecondConfigBase + 0x110, rig.sim->memory(SecondConfigBase + 0x530, 16));
    // Drops the traffic of opening and switching, so the log holds only the reads of the call
    // under test.
    rig.clear();

    const ResultMap result = rig.device->getRollerKeyInfoList();
    QCOMPARE(result.value("code").toString(), QStringLiteral("1"));
    QList<quint32> addresses;
    for (const ChipMemoryRead& read : rig.reads())
        addresses.append(read.address);
    // The reads follow the roller index 0 to 4, not the addresses: left, right, forward, back,
    // then the roller at 0x540.
    QCOMPARE(addresses, (QList<quint32>{SecondConfigBase + 0x520, SecondConfigBase + 0x530,
                                        SecondConfigBase + 0x100, SecondConfigBase + 0x110,
                                        SecondConfigBase + 0x540}));
    // Indexing by KeyName makes the checks below independent of the order of the answer.
    QHash<QString, QVariantMap> rollers;
    for (const QVariant& roller : result.value("DataList").toList()) {
        const QVariantMap map = roller.toMap();
        rollers.insert(map.value("KeyName").toString(), map);
    }
    QCOMPARE(rollers.value("ForwardRoller").value("KeyType").toInt(), 2);
    QCOMPARE(rollers.value("ForwardRoller").value("KeyInfo"),
             rollers.value("LeftRoller").value("KeyInfo"));
    QCOMPARE(rollers.value("BackRoller").value("KeyInfo"),
             rollers.value("RightRoller").value("KeyInfo"));
    // Left and right carry different keys. Without this check, the two comparisons above could
    // pass even with forward and back swapped.
    QVERIFY(rollers.value("ForwardRoller").value("KeyInfo") != rollers.value("BackRoller").value("KeyInfo"));
}

// Fault caught: the colour sent as the family's 2071 command on a class that
// takes it as work mode 0x87, or the other way round.
void tst_KeyboardChipClasses::lightColourCommand_data()
{
    // With colour 5, the work-mode form puts 0x87 ahead of the colour, while the CH585 form starts
    // with the colour itself. The command code also differs between Telink (0xA0) and the RQK800
    // (0xA1), though their payloads are the same.
    QTest::addColumn<QString>("className");
    QTest::addColumn<quint8>("code");
    QTest::addColumn<QByteArray>("payload");
    QTest::newRow("Telink: work mode 0x87") << "KBForTelink" << quint8(0xA0) << bytes({0x87, 5, 0, 0});
    QTest::newRow("RQK800: work mode 0x87") << "KBForWCHRQK800" << quint8(0xA1) << bytes({0x87, 5, 0, 0});
    QTest::newRow("CH585: light colour 2071") << "KBForWCH585" << quint8(0xD4) << bytes({5, 0, 0, 0});
}

void tst_KeyboardChipClasses::lightColourCommand()
{
    QFETCH(QString, className);
    QFETCH(quint8, code);
    QFETCH(QByteArray, payload);
    // Stays false if the rig cannot be opened, so that case fails at QVERIFY(answered) and is not
    // mistaken for a missing command.
    bool answered = false;
    QList<SimChipKeyboard::Command> commands;
    // The rig takes the class as a template argument, so the class name from the row has to be
    // turned into a type by hand.
    if (className == QLatin1String("KBForTelink"))
        commands = lightColourCommands<KBForTelink>(QStringLiteral("Y700diy-98"), -1, 5, &answered);
    else if (className == QLatin1String("KBForWCH585"))
        commands = lightColourCommands<KBForWCH585>(QStringLiteral("N67"), -1, 5, &answered);
    else
        commands = lightColourCommands<KBForWCHRQK800>(QStringLiteral("RQK800"), 8, 5, &answered);
    QVERIFY(answered);
    // Exactly one command: a class must not send the other form as well.
    QCOMPARE(commands.size(), 1);
    QCOMPARE(commands.at(0).code, code);
    QCOMPARE(commands.at(0).payload, payload);
}

// Fault caught: a chip answering the family report, Telink's name rule
// matching by letter case or fragment, a flag sent as an integer.
void tst_KeyboardChipClasses::featureTables_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QVariantMap>("expected");

    // Three outcomes are possible for supSideLightModeInfo on Telink: true for the Y700diy name,
    // false for H83 Air, and no entry at all for other names.
    QVariantMap y700 = telinkFlags();
    y700.insert("supSideLightModeInfo", true);
    QVariantMap h83Air = telinkFlags();
    h83Air.insert("supSideLightModeInfo", false);
    QVariantMap rqk = wch585Flags();
    rqk.insert("supGlobalRTConfigID", false);

    QTest::newRow("Telink Y700diy-98 LRV") << "KBForTelink" << "Y700diy-98 LRV" << y700;
    QTest::newRow("Telink H83 Air") << "KBForTelink" << "H83 Air" << h83Air;
    QTest::newRow("Telink S67: no side-light flag") << "KBForTelink" << "S67" << telinkFlags();
    // Letter case counts: "h83 air" and "y700DIY-87" get no side-light entry. "H83 Air Pro" gets
    // none either, so H83 Air has to match as a whole, whereas Y700diy-98 may carry a suffix.
    QTest::newRow("Telink h83 air") << "KBForTelink" << "h83 air" << telinkFlags();
    QTest::newRow("Telink y700DIY-87") << "KBForTelink" << "y700DIY-87" << telinkFlags();
    QTest::newRow("Telink H83 Air Pro") << "KBForTelink" << "H83 Air Pro" << telinkFlags();
    QTest::newRow("CH585 N67") << "KBForWCH585" << "N67" << wch585Flags();
    QTest::newRow("CH585 Z80") << "KBForWCH585" << "Z80" << wch585Flags();
    QTest::newRow("CH585 RQK750-98") << "KBForWCH585" << "RQK750-98" << wch585Flags();
    QTest::newRow("RQK800") << "KBForWCHRQK800" << "RQK800" << rqk;
}

void tst_KeyboardChipClasses::featureTables()
{
    QFETCH(QString, className);
    QFETCH(QString, model);
    QFETCH(QVariantMap, expected);
    // Never opened: the report needs no device.
    const std::unique_ptr<BaseDevice> device = chipDevice(className, model);
    const ResultMap result = device->getSupportParameterInfo();
    QCOMPARE(result.value("code").toString(), QStringLiteral("1"));
    QCOMPARE(result.value("msg").toString(), QStringLiteral("获取设备支持的参数信息成功!"));
    const QVariantMap data = result.value("DataMap").toMap();
    // Compares names and values together, so an entry too many fails just like a wrong flag.
    QCOMPARE(data, expected);
    // A QVariant holding the integer 1 compares equal to true, so the map comparison would let it
    // through. The failing flag's name is printed.
    for (auto it = data.cbegin(); it != data.cend(); ++it)
        QVERIFY2(it.value().userType() == QMetaType::Bool, qPrintable(it.key()));
}

KBAY_TEST_GUILESS_MAIN(tst_KeyboardChipClasses)
#include "tst_KeyboardChipClasses.moc"
