// What the Nordic-54, Nordic-52 and Realtek mice report they support: the
// support map and its lift-off list by model name and chip type, the DPI ranges,
// and the Nordic-54 parameter list read from the current configuration.

#include "ChipMouseFixture.h"
#include "MouseForNordic52.h"
#include "MouseForNordic54.h"
#include "MouseForRealtek.h"
#include "TestMain.h"

namespace {

// The lift-off heights are written as doubles, whole numbers included, because the support map has
// to deliver doubles for all of them.
const QVariantList StandardLiftOff{1.0, 1.1, 1.2, 1.3, 1.4, 1.5, 1.6, 1.7, 1.8, 1.9, 2.0};
const QVariantList LowLiftOff{0.7, 0.8, 0.9, 1.0, 1.1, 1.2, 1.3, 1.4, 1.5, 1.6, 1.7};
const QVariantList ShortLiftOff{0.0, 1.0, 2.0};
// The complete set of flags. A new flag in the support map must be added here, or the size check
// fails.
const QStringList Flags{"supSilentHeight",     "supMotionSync",         "supBtnPressDelay",
                        "supBtnLiftDelay",     "supSleepTime",          "supLinear",
                        "supRipple",           "supSensorAngle",        "supGlassOver",
                        "supRFStrengthenSwitch", "supSensorMode",       "supLowPowerSwitch",
                        "supWireless8KSwitch", "supCurLightModel",      "supMacro",
                        "supMulMacro",         "supKey",                "supDPIList",
                        "supCurFwVersion",     "supCurDongleFwVersion", "supReturnRate",
                        "supKeyScanRate",      "supSendPackageType"};

// Builds the mouse without a rig, so the support answers are tested with no device behind them. A
// chip name other than the two tested for gives a Nordic-54 mouse.
std::unique_ptr<Mouse> makeMouse(const QString& chip, const QString& model)
{
    if (chip == QLatin1String("n52"))
        return std::make_unique<MouseForNordic52>(model, QStringLiteral("wired"));
    if (chip == QLatin1String("realtek"))
        return std::make_unique<MouseForRealtek>(model, QStringLiteral("wired"));
    return std::make_unique<MouseForNordic54>(model, QStringLiteral("wired"));
}

} // namespace

// The support and DPI tests depend on chip and model name alone; the parameter list tests need a
// rig, because those values are read from the mouse's memory.
class tst_MouseChipSupport : public QObject
{
    Q_OBJECT

private slots:
    void supportMaps_data();
    void supportMaps();
    void dpiMaps_data();
    void dpiMaps();
    void nordic54ParameterList_data();
    void nordic54ParameterList();
    void parameterListFailures();
};

// A row names just the flags that are off, and the remaining ones have to be true. The near misses
// matter as much as the hits: they fix how the model name is tested.
void tst_MouseChipSupport::supportMaps_data()
{
    QTest::addColumn<QString>("chip");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QStringList>("off"); // the flags that are false
    QTest::addColumn<QVariantList>("liftOff");

    // On the Nordic-54 mice supGlassOver goes together with the low lift-off list: models with the
    // standard list lack both.
    const QStringList n54Plain{"supGlassOver", "supCurLightModel"};
    const QStringList n54Low{"supCurLightModel"};
    const QStringList singleConfig{"supRFStrengthenSwitch", "supSensorMode", "supKeyScanRate",
                                   "supSendPackageType"};
    QTest::newRow("Nordic-54, plain name, chip 0") << "n54" << "ZV Test Mouse" << n54Plain << StandardLiftOff;
    // The name has none of the marks tested below, so the low list comes from the chip type alone.
    QTest::newRow("Nordic-54, chip 3 alone") << "n54" << "KXH20Mouse" << n54Low << LowLiftOff;
    QTest::newRow("Nordic-54, MAX") << "n54" << "KX0 MAX" << n54Low << LowLiftOff;
    QTest::newRow("Nordic-54, Air") << "n54" << "ZV Air" << n54Low << LowLiftOff;
    QTest::newRow("Nordic-54, V2") << "n54" << "KX7 V2" << n54Low << LowLiftOff;
    QTest::newRow("Nordic-54, ACE") << "n54" << "RQM612ACE" << n54Low << LowLiftOff;
    // Neither max nor AIR matches MAX or Air.
    QTest::newRow("Nordic-54, the tests are case-sensitive") << "n54" << "ZV max AIR" << n54Plain << StandardLiftOff;
    // What follows the underscore does not take part in the test, so the MAX there has no effect.
    QTest::newRow("Nordic-54, a _B variant is its model") << "n54" << "ZV Test_MAX" << n54Plain << StandardLiftOff;
    QTest::newRow("Nordic-52, every model") << "n52" << "KX9PRO" << singleConfig << StandardLiftOff;
    QTest::newRow("Nordic-52, MAX makes no difference") << "n52" << "ZV MAX" << singleConfig << StandardLiftOff;
    QTest::newRow("Realtek, plain") << "realtek" << "KX9PRO HSDM" << singleConfig << StandardLiftOff;
    QTest::newRow("Realtek, KX1PRO MAX HSDM") << "realtek" << "KX1PRO MAX HSDM" << singleConfig << ShortLiftOff;
    // The _B suffix does not cost this model its short list.
    QTest::newRow("Realtek, KX1Air MAX HSDM_B") << "realtek" << "KX1Air MAX HSDM_B" << singleConfig << ShortLiftOff;
    // One letter more than a listed name is enough to fall back to the standard list, so this is
    // no search for a part of the name as on the Nordic-54 mice.
    QTest::newRow("Realtek, the whole name counts")
        << "realtek" << "KX1PRO MAX HSDMX" << singleConfig << StandardLiftOff;
}

void tst_MouseChipSupport::supportMaps()
{
    QFETCH(QString, chip);
    QFETCH(QString, model);
    QFETCH(QStringList, off);
    QFETCH(QVariantList, liftOff);
    const std::unique_ptr<Mouse> mouse = makeMouse(chip, model);
    const ResultMap result = mouse->getSupportParameterInfo();
    QCOMPARE(result.value("code").toString(), QString("1"));
    QCOMPARE(result.value("msg").toString(), QString("获取设备支持的参数信息成功!"));
    const QVariantMap data = result.value("DataMap").toMap();
    // The flags and the two lists, 25 entries; the size catches an extra entry that the loop would
    // not look at.
    QCOMPARE(data.size(), Flags.size() + 2);
    for (const QString& flag : Flags) {
        // Needed besides the value: a missing flag converts to false and would pass for one that
        // is off.
        QCOMPARE(data.value(flag).userType(), int(QMetaType::Bool));
        QCOMPARE(data.value(flag).toBool(), !off.contains(flag));
    }
    const QVariantList heights = data.value("silentHeightList").toList();
    QCOMPARE(heights, liftOff);
    for (const QVariant& height : heights)
        QCOMPARE(height.userType(), int(QMetaType::Double));
    const QVariantList rates = data.value("reportList").toList();
    // The report rates are strings, not numbers, unlike the heights.
    QCOMPARE(rates, (QVariantList{"125", "250", "500", "1000", "2000", "4000", "8000"}));
    QCOMPARE(rates.at(0).userType(), int(QMetaType::QString));
}

// Six numbers describe a range: from SecMinValue on, the second step replaces the first. Basic
// models have one step only.
void tst_MouseChipSupport::dpiMaps_data()
{
    QTest::addColumn<QString>("chip");
    QTest::addColumn<QString>("model");
    // Min, max, type, step, second step, second min (-1: no such key).
    QTest::addColumn<QList<int>>("range");

    const QList<int> high{10, 60000, 1, 1, 1, 40000};
    // Steps of 10 from 10 on, then steps of 50 from 10050 up to 45000.
    const QList<int> middle{10, 45000, 1, 10, 50, 10050};
    const QList<int> basic{50, 26000, 0, 50, -1, -1};
    // Differs from the middle range only in its minimum of 50.
    const QList<int> family{50, 45000, 1, 10, 50, 10050};
    QTest::newRow("plain name, chip 0: basic") << "n54" << "ZV Test Mouse" << basic;
    QTest::newRow("chip 3: middle") << "n54" << "KXH20Mouse" << middle;
    // MAX or V2 alone gives the middle range; together they give the high one, so the combination
    // has to be tested before the single marks.
    QTest::newRow("MAX V2: high") << "n54" << "KX9 MAX V2" << high;
    QTest::newRow("MAX MASTER V2: high") << "n54" << "KX9 MAX MASTER V2" << high;
    // ACE needs no second mark for the high range.
    QTest::newRow("ACE: high") << "n54" << "RQM612ACE" << high;
    QTest::newRow("PRO V2: high") << "n54" << "KX9 PRO V2" << high;
    QTest::newRow("V2 alone: middle") << "n54" << "KX7 V2" << middle;
    QTest::newRow("MAX: middle") << "n54" << "KX0 MAX" << middle;
    QTest::newRow("Air: middle") << "n54" << "ZV Air" << middle;
    QTest::newRow("lower-case max: basic") << "n54" << "ZV max" << basic;
    QTest::newRow("Nordic-52: the mouse family's") << "n52" << "KX9PRO" << family;
    // This model has its own lift-off list, but its DPI range is the common one.
    QTest::newRow("Realtek: the mouse family's") << "realtek" << "KX1PRO MAX HSDM" << family;
}

void tst_MouseChipSupport::dpiMaps()
{
    QFETCH(QString, chip);
    QFETCH(QString, model);
    QFETCH(QList<int>, range);
    const std::unique_ptr<Mouse> mouse = makeMouse(chip, model);
    const ResultMap result = mouse->getDPISupportInfo();
    QCOMPARE(result.value("code").toString(), QString("1"));
    QCOMPARE(result.value("msg").toString(), QString("获取DPI支持数据成功"));
    const QVariantMap data = result.value("DataMap").toMap();
    // In the order of the numbers in the range column; the loop pairs them by index.
    const char* keys[] = {"MinValue", "MaxValue", "Type", "StepValue", "SecStepValue", "SecMinValue"};
    for (int i = 0; i < 6; ++i) {
        // The second step must be absent, not 0 or -1, where a model has none.
        if (range.at(i) < 0) {
            QVERIFY2(!data.contains(keys[i]), keys[i]);
            continue;
        }
        QCOMPARE(data.value(keys[i]).userType(), int(QMetaType::Int));
        QCOMPARE(data.value(keys[i]).toInt(), range.at(i));
    }
    // These values are the same for all rows, whichever range applies.
    QCOMPARE(data.value("MaxGear"), QVariant(7));
    QCOMPARE(data.value("MiddleValue"), QVariant(6400));
    QCOMPARE(data.value("supXY").userType(), int(QMetaType::Bool));
    QVERIFY(data.value("supXY").toBool());
    QCOMPARE(data.value("ScaleValueList").toList(), (QVariantList{400, 800, 1200, 1600, 2400, 3200, 6400}));
}

void tst_MouseChipSupport::nordic54ParameterList_data()
{
    QTest::addColumn<int>("config");
    // The first byte holds the lift-off height plus one: 03 reads as 2 and 00 as -1. The second
    // byte is MotionSync.
    QTest::addColumn<QByteArray>("liftOff");
    // In order: press delay, lift delay, sleep time, the correction byte, sensor angle and the
    // glass byte. The corrections are stored inverted: 03 gives Linear 0 and Ripple 0, while 00
    // gives 1 for both.
    QTest::addColumn<QByteArray>("buttons");
    QTest::addColumn<QVariantMap>("data");
    // Fault caught: the generic mouse's bias of 2 taken off the debounce delays.
    QTest::newRow("first block, both corrections off")
        << 1 << hexBytes("00010000") << hexBytes("00050A03B4020000")
        << QVariantMap{{"SilentHeight", -1}, {"MotionSync", 1}, {"BtnPressDelay", 0}, {"BtnLiftDelay", 5},
                       {"SleepTime", 10}, {"Linear", 0}, {"Ripple", 0}, {"SensorAngle", 180}, {"GlassOver", 1}};
    // Bytes are unsigned, so FF reads as a sleep time of 255, not -1. The second configuration
    // shows that the addresses follow the current block.
    QTest::newRow("configuration 2, both corrections on")
        << 2 << hexBytes("03000000") << hexBytes("0404FF0000000000")
        << QVariantMap{{"SilentHeight", 2}, {"MotionSync", 0}, {"BtnPressDelay", 4}, {"BtnLiftDelay", 4},
                       {"SleepTime", 255}, {"Linear", 1}, {"Ripple", 1}, {"SensorAngle", 0}, {"GlassOver", 0}};
}

void tst_MouseChipSupport::nordic54ParameterList()
{
    QFETCH(int, config);
    QFETCH(QByteArray, liftOff);
    QFETCH(QByteArray, buttons);
    QFETCH(QVariantMap, data);
    ChipRig<MouseForNordic54> rig;
    OPEN_CHIP_RIG(rig);
    rig.mouse->getCurConfigAdd(config);
    // Blocks are 0x400 apart: configuration 2 starts at 0xA00, and its two parts are read at 0xC84
    // and 0xCC0.
    const quint32 block = 0x600 + 0x400 * quint32(config - 1);
    rig.set(block + 0x284, liftOff);
    rig.set(block + 0x2C0, buttons);
    const ResultMap result = rig.mouse->getParameterListInfo();
    QCOMPARE(result.value("msg").toString(), QString("获取参数列表信息成功"));
    const QVariantMap answered = result.value("DataMap").toMap();
    // Compares the whole map, so an entry too many fails as well as a wrong value.
    QCOMPARE(answered, data);
    for (const QVariant& value : answered)
        QCOMPARE(value.userType(), int(QMetaType::Int));
    const auto reads = rig.reads();
    // The nine values come from exactly two reads; the bytes between the two parts are not
    // fetched.
    QCOMPARE(reads.size(), 2);
    QCOMPARE(reads.at(0).address, block + 0x284);
    QCOMPARE(reads.at(0).count, 4);
    QCOMPARE(reads.at(1).address, block + 0x2C0);
    QCOMPARE(reads.at(1).count, 8);
}

void tst_MouseChipSupport::parameterListFailures()
{
    ChipRig<MouseForNordic54> rig;
    OPEN_CHIP_RIG(rig);
    // 0x600 + 0x284, the first of the two reads. No configuration was chosen, so the first block
    // is in use.
    rig.sim->failReadsAt(0x884);
    ResultMap result = rig.mouse->getParameterListInfo();
    QCOMPARE(result.value("code").toString(), QString("0"));
    QCOMPARE(result.value("msg").toString(), QString("获取参数列表信息错误！"));
    QVERIFY(result.value("DataMap").toMap().isEmpty());
    // No second read after a failed first one.
    QCOMPARE(rig.reads().size(), 1);

    // Lifts the first failure so that the second read, at 0x600 + 0x2C0, is reached and fails by
    // itself.
    rig.sim->clearFailures();
    rig.sim->failReadsAt(0x8C0);
    result = rig.mouse->getParameterListInfo();
    QCOMPARE(result.value("code").toString(), QString("0"));
    // The values of the first read succeeded but must not be handed out as a half-filled map.
    QVERIFY(result.value("DataMap").toMap().isEmpty());
}

KBAY_TEST_GUILESS_MAIN(tst_MouseChipSupport)
#include "tst_MouseChipSupport.moc"
