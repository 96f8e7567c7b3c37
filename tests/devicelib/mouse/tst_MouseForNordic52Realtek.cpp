// The Nordic-52 and Realtek mice: the factory configuration they answer without
// asking the mouse, the configuration operations they refuse, and the
// Nordic-52 firmware version text, over the simulated generic mouse.

#include "ChipMouseFixture.h"
#include "MouseForNordic52.h"
#include "MouseForRealtek.h"
#include "TestMain.h"

#include <functional>

namespace {

using N52Rig = ChipRig<MouseForNordic52, SimMouse>;
using RealtekRig = ChipRig<MouseForRealtek, SimMouse>;

using Call = std::function<bool(Mouse&)>;

const QVariantMap FactoryEntry{{"ID", 0}, {"Name", "Factory Config"}};

// Runs one set of expectations against both chip classes. A failed QCOMPARE returns from this
// helper and not from the slot that called it, so the second class is still checked after the
// first has failed.
template <typename MouseClass>
void checkFixedAnswers()
{
    // Never opened: the answers do not need the mouse.
    ChipProbe<MouseClass> mouse(QStringLiteral("ZV Test Mouse"), QStringLiteral("wired"));
    const ResultMap current = mouse.getCurConfig();
    QCOMPARE(current.value("code").toString(), QString("1"));
    QCOMPARE(current.value("msg").toString(), QString("获取当前配置成功！"));
    QCOMPARE(current.value("DataMap").toMap(), (QVariantMap{{"ConfigID", 0}}));
    // Comparing the maps can accept another numeric type holding 0, so the stored type is checked
    // separately: the ID has to be an int.
    QCOMPARE(current.value("DataMap").toMap().value("ConfigID").userType(), int(QMetaType::Int));
    // The record reads -1 although the answer above named configuration 0, so asking for the
    // current configuration leaves no trace in the record.
    QCOMPARE(mouse.getCurConfigRecord(), -1);

    const ResultMap defaults = mouse.getDefaultConfig();
    QCOMPARE(defaults.value("msg").toString(), QString("获取默认配置成功！"));
    QCOMPARE(defaults.value("DataMap").toMap(), FactoryEntry);

    const ResultMap list = mouse.getConfigInfo();
    QCOMPARE(list.value("code").toString(), QString("1"));
    QCOMPARE(list.value("msg").toString(), QString("获取配置信息成功！"));
    QCOMPARE(list.value("DataList").toList(), QVariantList{FactoryEntry});
}

} // namespace

// QtTest stores column values as meta types, so the std::function has to be declared before
// addColumn<Call> is used. The macro specialises a Qt template and therefore stands outside the
// unnamed namespace.
Q_DECLARE_METATYPE(Call)

class tst_MouseForNordic52Realtek : public QObject
{
    Q_OBJECT

private slots:
    void fixedAnswersWithoutTheMouse();
    void refusals_data();
    void refusals();
    void configurationNames();
    void nordic52Versions_data();
    void nordic52Versions();
    void realtekVersionIsTheMouseFamilys();
    void parameterListIsTheMouseFamilys();
};

void tst_MouseForNordic52Realtek::fixedAnswersWithoutTheMouse()
{
    checkFixedAnswers<MouseForNordic52>();
    checkFixedAnswers<MouseForRealtek>();
}

void tst_MouseForNordic52Realtek::refusals_data()
{
    QTest::addColumn<QString>("chip");
    QTest::addColumn<Call>("call");
    QTest::addColumn<QString>("log");

    // These are declared as Call and not auto because a test row takes the value's exact type: a
    // bare lambda would not match the Call column.
    const Call switchTo0 = [](Mouse& m) { return m.setCurConfig(0); };
    const Call defaultTo1 = [](Mouse& m) { return m.setDefaultConfig(1); };
    const Call delete1 = [](Mouse& m) { return m.deleteConfigInfo(1); };
    QTest::newRow("Nordic-52 switch, even to 0") << "n52" << switchTo0 << "setCurConfig function is not supported!";
    QTest::newRow("Nordic-52 default") << "n52" << defaultTo1 << "setDefaultConfig function is not supported!";
    // With an empty text refusals() registers no expected message, so this row rests on the false
    // return and the report count.
    QTest::newRow("Nordic-52 delete, silently") << "n52" << delete1 << "";
    QTest::newRow("Realtek switch") << "realtek" << switchTo0 << "setCurConfig function is not supported!";
    QTest::newRow("Realtek default") << "realtek" << defaultTo1 << "setDefaultConfig function is not supported!";
    QTest::newRow("Realtek delete") << "realtek" << delete1 << "deleteConfigInfo function is not supported";
    // The Nordic-52 has no such row because it accepts addConfigInfo, as configurationNames()
    // shows.
    QTest::newRow("Realtek add")
        << "realtek" << Call([](Mouse& m) { return m.addConfigInfo({{"ID", 1}, {"Name", "Work"}}); })
        << "addConfigInfo function is not supported";
    QTest::newRow("Realtek name")
        << "realtek" << Call([](Mouse& m) { return m.setConfigName(0, "Work"); })
        << "setConfigName function is not supported";
}

void tst_MouseForNordic52Realtek::refusals()
{
    QFETCH(QString, chip);
    QFETCH(Call, call);
    QFETCH(QString, log);
    // The two rigs are different types, so each has its own pointer. Both are declared outside the
    // branches because mouse and sent refer to the rig that was made, which has to live until the
    // last check.
    std::unique_ptr<N52Rig> n52;
    std::unique_ptr<RealtekRig> realtek;
    Mouse* mouse = nullptr;
    std::function<int()> sent;
    if (chip == QLatin1String("n52")) {
        n52 = std::make_unique<N52Rig>(QStringLiteral("KX9PRO"));
        OPEN_CHIP_RIG(*n52);
        mouse = n52->mouse.get();
        sent = [&] { return n52->reportCount(); };
    } else {
        realtek = std::make_unique<RealtekRig>(QStringLiteral("KX9PRO HSDM"));
        OPEN_CHIP_RIG(*realtek);
        mouse = realtek->mouse.get();
        sent = [&] { return realtek->reportCount(); };
    }
    // The message has to be announced before the call. QtTest fails the row if it never arrives,
    // so this line checks the exact text as well as keeping it out of the output.
    if (!log.isEmpty())
        QTest::ignoreMessage(QtDebugMsg, qPrintable(log));
    QVERIFY(!call(*mouse));
    // A false return alone could also come from a failed exchange. The zero count shows that the
    // refusal was decided without sending anything to the mouse.
    QCOMPARE(sent(), 0);
}

void tst_MouseForNordic52Realtek::configurationNames()
{
    {
        N52Rig rig(QStringLiteral("KX9PRO"));
        OPEN_CHIP_RIG(rig);
        // The number plays no part in the Nordic-52 answer: 5 and -1 both give the fixed name.
        QCOMPARE(rig.mouse->getConfigName(5), QString("Factory Config"));
        QCOMPARE(rig.mouse->getConfigName(-1), QString("Factory Config"));
        // Naming keeps the mouse family's write, which its own reading ignores.
        QVERIFY(rig.mouse->addConfigInfo({{"ID", 0}, {"Name", "Work"}}));
        // The name fills a field of 16 bytes: the four letters of "Work" and then twelve zeros, so
        // that no rest of a longer old name stays behind.
        QCOMPARE(rig.mem(0x6F0, 16), QByteArray("Work").leftJustified(16, '\0'));
        QCOMPARE(rig.mouse->getConfigName(0), QString("Factory Config"));
    }
    {
        // The Realtek mouse reads the name field.
        RealtekRig rig(QStringLiteral("KX9PRO HSDM"));
        OPEN_CHIP_RIG(rig);
        QCOMPARE(rig.mouse->getConfigName(0), QString("Factory Config"));
        // The name is put straight into the simulated memory because the Realtek mouse refuses
        // both addConfigInfo and setConfigName.
        rig.set(0x6F0, QByteArray("Work").leftJustified(16, '\0'));
        QCOMPARE(rig.mouse->getConfigName(0), QString("Work"));
    }
}

void tst_MouseForNordic52Realtek::nordic52Versions_data()
{
    QTest::addColumn<qint32>("value");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("msg");
    QTest::addColumn<QString>("version");
    // The text is built from the low two bytes, each in hexadecimal without padding. In 0x7F7F010A
    // the upper 7F7F is dropped, 01 gives "1" and 0A gives "a".
    QTest::newRow("1.a") << qint32(0x7F7F010A) << 1 << "1" << "获版本信息成功！" << "1.a";
    // The byte 0x10 prints as "10" and not as its decimal value 16, which tells the hexadecimal
    // form from a decimal one.
    QTest::newRow("2.10") << qint32(0x0210) << 1 << "1" << "获版本信息成功！" << "2.10";
    QTest::newRow("0.0") << qint32(0) << 1 << "1" << "获版本信息成功！" << "0.0";
    QTest::newRow("c.ff") << qint32(0x0CFF) << 1 << "1" << "获版本信息成功！" << "c.ff";
    // Status 1 is success, 2 gives the timeout text, and 0 and 3 give the failure text. The value
    // stays a valid 2.10 in these rows, so that the status alone decides that no version is
    // returned.
    QTest::newRow("busy") << qint32(0x0210) << 2 << "0" << "获版本信息超时！" << "";
    QTest::newRow("error 0") << qint32(0x0210) << 0 << "0" << "获版本信息失败！" << "";
    QTest::newRow("error 3") << qint32(0x0210) << 3 << "0" << "获版本信息失败！" << "";
}

void tst_MouseForNordic52Realtek::nordic52Versions()
{
    QFETCH(qint32, value);
    QFETCH(int, status);
    QFETCH(QString, version);
    N52Rig rig(QStringLiteral("KX9PRO"));
    OPEN_CHIP_RIG(rig);
    rig.sim->setFirmwareVersion(value);
    rig.sim->setQueryStatus(SimMouse::VersionCommand, quint8(status));
    const ResultMap result = rig.mouse->getFWVersion();
    QTEST(result.value("code").toString(), "code");
    QTEST(result.value("msg").toString(), "msg");
    if (version.isEmpty())
        QVERIFY(result.value("DataMap").toMap().isEmpty());
    else
        QCOMPARE(result.value("DataMap").toMap(), (QVariantMap{{"Version", version}}));
}

void tst_MouseForNordic52Realtek::realtekVersionIsTheMouseFamilys()
{
    RealtekRig rig(QStringLiteral("KX9PRO HSDM"));
    OPEN_CHIP_RIG(rig);
    // The Realtek version is decimal and split at the hundreds: 1234 / 100 is 12 and the remainder
    // is 34. The Nordic-52 would split the same number by bytes.
    rig.sim->setFirmwareVersion(1234);
    QCOMPARE(rig.mouse->getFWVersion().value("DataMap").toMap(), (QVariantMap{{"Version", "V12.34"}}));
}

void tst_MouseForNordic52Realtek::parameterListIsTheMouseFamilys()
{
    N52Rig rig(QStringLiteral("KX9PRO"));
    OPEN_CHIP_RIG(rig);
    // The factory debounce bytes 6 and 6 are 4 ms each.
    const QVariantMap data = rig.mouse->getParameterListInfo().value("DataMap").toMap();
    // The delay is the stored byte less the generic mouse's bias of 2, so 6 - 2 = 4.
    QCOMPARE(data.value("BtnPressDelay").toInt(), 4);
    QCOMPARE(data.value("BtnLiftDelay").toInt(), 4);
}

KBAY_TEST_GUILESS_MAIN(tst_MouseForNordic52Realtek)
#include "tst_MouseForNordic52Realtek.moc"
