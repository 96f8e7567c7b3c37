// The internet-café production class (mouse information and receiver base
// procedures, the serial number on the fake date, the reloading flag) and the
// NearLink receiver-first pairing, as the production tool drives them on the
// simulated bench.

#include "FactoryPairingFor54InternetBar.h"
#include "FactoryPairingForNearLink.h"
#include "ProductionRig.h"
#include "TestMain.h"

#include <QtTest>

#include <functional>

namespace {

constexpr quint32 CafeRf = 0xA1B2C3D4;

QVariantMap cafeMouse(const QString& name, const QString& id)
{
    QVariantMap map = ProductionRig::wiredDevice(name, 11, 0x4681);
    map.insert(QStringLiteral("tarPid"), 0x4682);
    map.insert(QStringLiteral("ID"), id);
    return map;
}

QVariantMap cafeReceiverInfo()
{
    return ProductionRig::protocolInfo(QStringLiteral("RQPR5"), QStringLiteral("wireless"), 5, 11);
}

QVariantMap cafeReceiver(quint16 pid, quint16 target)
{
    QVariantMap map = cafeReceiverInfo();
    map.insert(QStringLiteral("Vid"), ProductionRig::Vendor);
    map.insert(QStringLiteral("Pid"), pid);
    map.insert(QStringLiteral("tarPid"), target);
    map.insert(QStringLiteral("Iface"), 1);
    map.insert(QStringLiteral("Usage"), 0x0E);
    return map;
}

QVariantMap nearLinkInfo(const QString& connection)
{
    return ProductionRig::protocolInfo(QStringLiteral("KX7ULTRA NL"), connection, 1, 4);
}

QVariantMap nearLinkMouse(const QVariant& rfAddress)
{
    QVariantMap map = ProductionRig::wiredDevice(QStringLiteral("KX7ULTRA NL"), 4, 0x4517);
    if (rfAddress.isValid())
        map.insert(QStringLiteral("rfAddress"), rfAddress);
    return map;
}

QVariantMap nearLinkReceiver(const QVariant& rfAddress)
{
    QVariantMap map = nearLinkInfo(QStringLiteral("wireless"));
    map.insert(QStringLiteral("Vid"), ProductionRig::Vendor);
    map.insert(QStringLiteral("WirelessPid"), 0x186B);
    map.insert(QStringLiteral("WirelessIface"), 1);
    map.insert(QStringLiteral("WirelessUsage"), 0x0E);
    if (rfAddress.isValid())
        map.insert(QStringLiteral("rfAddress"), rfAddress);
    return map;
}

} // namespace

class tst_FactoryPairingCafe : public QObject
{
    Q_OBJECT

private slots:
    void mouseInformation_data();
    void mouseInformation();
    void mouseFailures();
    void receiverBase();
    void receiverFailures();
    void serialNumberOnTheDate_data();
    void serialNumberOnTheDate();
    void unknownPairTypeEndsSilently();
    void listsAndLookups();
    void nearLinkPairsReceiverFirst();
    void nearLinkAddressField_data();
    void nearLinkAddressField();
    void nearLinkFailures();
};

void tst_FactoryPairingCafe::mouseInformation_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("word");
    QTest::addColumn<QByteArray>("copied");
    QTest::addColumn<int>("keyType");
    QTest::addColumn<int>("rollerType");
    QTest::newRow("zero count becomes 1") << "RQM612MAX" << hex("00123456") << hex("01003456") << 1 << 0;
    QTest::newRow("count kept") << "RQM612PRO" << hex("07123456") << hex("07003456") << 1 << 0;
    QTest::newRow("ACE rollers") << "RQM612ACE" << hex("02000000") << hex("02000000") << 0 << 1;
    QTest::newRow("lower-case ace") << "RQM612ace" << hex("02000000") << hex("02000000") << 1 << 0;
}

void tst_FactoryPairingCafe::mouseInformation()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, word);
    QFETCH(QByteArray, copied);
    QFETCH(int, keyType);
    QFETCH(int, rollerType);
    ProductionRig rig;
    auto mouse = rig.plugMouse(0x4681);
    mouse->setMemory(0x4C, word);
    FactoryPairingFor54InternetBar pairing;
    pairing.SetParameters(cafeMouse(name, QStringLiteral("A1B2C3D4")), {}, CafeRf);
    ToolRecorder tool;
    tool.connectTo(&pairing);
    pairing.setPairType(0);

    QCOMPARE(rig.runToEnd(pairing, tool), QList<bool>{true});
    QCOMPARE(mouse->memory(0x4C, 12), copied + copied + copied);
    QCOMPARE(mouse->memory(0x78, 4), hex("d4c3b2a1"));
    QCOMPARE(mouse->memory(0x58, 1), QByteArray(1, char(keyType)));
    QCOMPARE(mouse->memory(0x5C, 1), QByteArray(1, char(rollerType)));
    QCOMPARE(mouse->memory(0x04, 4), le32(0x4682));
    QCOMPARE(mouse->restartCount(), 1);
    QVERIFY(pairing.getReloading());

    // The word is read with 2004 and written with 2005, never the other way.
    const QList<QByteArray> frames = mouse->writtenReports();
    QVERIFY(frames.at(0).startsWith(hex("06ffa4084c000000")));
    QVERIFY(frames.at(1).startsWith(hex("06ffa5044c000000") + copied));
    QVERIFY(frames.at(2).startsWith(hex("06ffa50450000000") + copied));
    QVERIFY(frames.at(3).startsWith(hex("06ffa50454000000") + copied));
    QVERIFY(frames.at(4).startsWith(hex("06ffa50478000000d4c3b2a1")));
    QVERIFY(frames.last().startsWith(hex("06ffa7")));
    QCOMPARE(framesStartingWith(frames, hex("06ffa4")).size(), 1);

    const QStringList lines = tool.lines();
    QCOMPARE(lines.first(), QStringLiteral("[信息] 开始写入设备信息."));
    QVERIFY(lines.contains(QStringLiteral("[信息] 写入设备ID成功 A1B2C3D4")));
    QVERIFY(lines.contains(QStringLiteral("[信息] 修改pid成功 4681->4682")));
    QCOMPARE(lines.last(), QStringLiteral("[信息] 写入设备信息完成."));
    pairing.setReloading(false);
    QVERIFY(!pairing.getReloading());
}

void tst_FactoryPairingCafe::mouseFailures()
{
    const struct Case
    {
        const char* name;
        std::function<void(SimFactoryMouse&)> script;
        QString id;
        QString line;
        int reads;
        bool anyWrite;
    } cases[] = {
        // A mouse that refuses the word copy would restart the procedure for
        // ever; it gives up after three copies.
        {"word copy refused", [](SimFactoryMouse& m) { m.refuse(hex("06ffa5044c")); },
         QStringLiteral("A1B2C3D4"), QStringLiteral("[错误] 写入已配对的接收器信息失败"), 3, true},
        // A refused read skips the copy: no zeros reach 0x4C.
        {"word read refused", [](SimFactoryMouse& m) { m.refuse(hex("06ffa4")); m.refuse(hex("06ffa7")); },
         QStringLiteral("A1B2C3D4"), QStringLiteral("[错误] 有线设备重启失败。"), 1, true},
        {"short id", [](SimFactoryMouse&) {}, QStringLiteral("A1B2C3"),
         QStringLiteral("[错误] 写入设备ID失败"), 0, false},
        {"id refused", [](SimFactoryMouse& m) { m.refuse(hex("06ffa50478")); },
         QStringLiteral("A1B2C3D4"), QStringLiteral("[错误] 写入设备ID失败"), 1, true},
        {"pid refused", [](SimFactoryMouse& m) { m.refuse(hex("06ffa50404")); },
         QStringLiteral("A1B2C3D4"), QStringLiteral("[错误] 修改pid失败"), 1, true},
    };
    for (const Case& c : cases) {
        ProductionRig rig;
        auto mouse = rig.plugMouse(0x4681);
        mouse->setMemory(0x4C, hex("05003456"));
        c.script(*mouse);
        FactoryPairingFor54InternetBar pairing;
        pairing.SetParameters(cafeMouse(QStringLiteral("RQM612MAX"), c.id), {}, CafeRf);
        ToolRecorder tool;
        tool.connectTo(&pairing);
        QCOMPARE(rig.runToEnd(pairing, tool), QList<bool>{false});
        const QStringList lines = tool.lines();
        QVERIFY2(lines.contains(c.line), qPrintable(QLatin1String(c.name) + lines.join('|')));
        QCOMPARE(lines.last(), QStringLiteral("[错误] 写入设备信息失败."));
        QVERIFY2(framesStartingWith(mouse->writtenReports(), hex("06ffa4")).size() == c.reads, c.name);
        QVERIFY2(mouse->writtenReports().isEmpty() == !c.anyWrite, c.name);
        QVERIFY2(mouse->memory(0x4C, 4) == hex("05003456"), c.name);
        QVERIFY2(!pairing.getReloading(), c.name);
    }
}

void tst_FactoryPairingCafe::receiverBase()
{
    ProductionRig rig;
    rig.clock.setCurrentDate(QDate(2027, 12, 15));
    auto receiver = rig.plugReceiver(0x1445, cafeReceiverInfo());
    FactoryPairingFor54InternetBar pairing;
    pairing.SetParameters({}, cafeReceiver(0x1445, 0x1441), CafeRf);
    ToolRecorder tool;
    tool.connectTo(&pairing);
    pairing.setPairType(1);
    pairing.initSerinalNumberItem(1, 2, 0x0123);

    QCOMPARE(rig.runToEnd(pairing, tool), QList<bool>{true});
    auto base = receiver->latest();
    QCOMPARE(base->productId(), quint16(0x1441));
    QCOMPARE(base->receiverMemory(0x20, 4), hex("d4c3b2a1"));
    QCOMPARE(base->receiverMemory(0x08, 4), hex("5a000000"));
    QCOMPARE(base->receiverMemory(0x24, 16), hex("5a000000d4c3b2a15a000000d4c3b2a1"));
    QCOMPARE(base->receiverMemory(0x5C, 4), hex("2301ca14"));
    QCOMPARE(base->receiverMemory(0x14, 8), le32(0x1441) + le32(0x1441));
    QVERIFY(pairing.getReloading());

    const QList<QByteArray> frames = receiver->writtenReports();
    QVERIFY(frames.first().startsWith(hex("06a085")));
    QVERIFY(frames.last().startsWith(hex("06aca7")));
    QVERIFY(!framesStartingWith(frames, hex("06a3a5045c0000002301ca14")).isEmpty());
    QCOMPARE(framesStartingWith(frames, hex("06a3a5")).size(), 7);
    const QStringList lines = tool.lines();
    QVERIFY(lines.contains(QStringLiteral("[信息] 写入节点信息成功")));
    QVERIFY(lines.contains(QStringLiteral("[信息] 修改接收器pid three成功")));
    QVERIFY(lines.contains(QStringLiteral("[信息] 修改pid成功 1445->1441")));
    QCOMPARE(lines.last(), QStringLiteral("[信息] 对码完成."));
}

void tst_FactoryPairingCafe::receiverFailures()
{
    const struct Case
    {
        const char* name;
        std::function<void(SimFactoryReceiver&)> script;
        int target;
        QString line;
        bool anyFrame;
    } cases[] = {
        {"no receiver", [](SimFactoryReceiver& r) { r.unplug(); }, 0x1441,
         QStringLiteral("[错误] 未发现接收器!"), false},
        {"target id 0", [](SimFactoryReceiver&) {}, 0, QStringLiteral("[错误] 未发现接收器!"), false},
        {"backup refused", [](SimFactoryReceiver& r) { r.refuse(hex("06a3a51024")); }, 0x1441,
         QStringLiteral("[错误] 写入rf备份地址失败"), true},
        {"node information refused", [](SimFactoryReceiver& r) { r.refuse(hex("06a3a5045c")); }, 0x1441,
         QStringLiteral("[错误] 写入节点信息失败!"), true},
    };
    for (const Case& c : cases) {
        ProductionRig rig;
        auto receiver = rig.plugReceiver(0x1445, cafeReceiverInfo());
        c.script(*receiver);
        FactoryPairingFor54InternetBar pairing;
        pairing.SetParameters({}, cafeReceiver(0x1445, quint16(c.target)), CafeRf);
        ToolRecorder tool;
        tool.connectTo(&pairing);
        pairing.setPairType(1);
        QCOMPARE(rig.runToEnd(pairing, tool), QList<bool>{false});
        QVERIFY2(tool.lines().contains(c.line), qPrintable(QLatin1String(c.name) + tool.lines().join('|')));
        QCOMPARE(tool.lines().last(), QStringLiteral("[错误] 底座对码失败."));
        QVERIFY2(receiver->writtenReports().isEmpty() == !c.anyFrame, c.name);
        QCOMPARE(receiver->resetCount(), 0);
        QVERIFY(!pairing.getReloading());
    }
}

void tst_FactoryPairingCafe::serialNumberOnTheDate_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<int>("sequence");
    QTest::addColumn<QString>("text");
    QTest::newRow("week 50 of 2027") << QDate(2027, 12, 15) << 1 << 2 << 0x0123 << "14CA0123";
    QTest::newRow("arguments cut to 4 and 2 bits") << QDate(2027, 12, 15) << 0x1F << 7 << 0x10123 << "F4CB0123";
    QTest::newRow("2039 gives year code 0") << QDate(2039, 6, 1) << 1 << 0 << 0xBEEF << "1058BEEF";
    QTest::newRow("week 1 of 2024") << QDate(2024, 1, 1) << 1 << 0 << 5 << "11040005";
}

void tst_FactoryPairingCafe::serialNumberOnTheDate()
{
    QFETCH(QDate, date);
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(int, sequence);
    QFETCH(QString, text);
    ProductionRig rig;
    rig.clock.setCurrentDate(date);
    FactoryPairingFor54InternetBar pairing;
    pairing.initSerinalNumberItem(first, second, static_cast<unsigned long>(sequence));
    QString serial;
    pairing.getSerinalNumber(serial);
    QCOMPARE(serial, text);
}

void tst_FactoryPairingCafe::unknownPairTypeEndsSilently()
{
    ProductionRig rig;
    auto mouse = rig.plugMouse(0x4681);
    FactoryPairingFor54InternetBar pairing;
    pairing.SetParameters(cafeMouse(QStringLiteral("RQM612MAX"), QStringLiteral("A1B2C3D4")), {}, CafeRf);
    ToolRecorder tool;
    tool.connectTo(&pairing);
    pairing.setPairType(2);
    QCOMPARE(rig.runToEnd(pairing, tool), QList<bool>{});
    QVERIFY(tool.lines().isEmpty());
    QVERIFY(mouse->writtenReports().isEmpty());
}

void tst_FactoryPairingCafe::listsAndLookups()
{
    FactoryPairingFor54InternetBar pairing;
    QCOMPARE(pairing.extract54InternetBarMsModels(),
             (QStringList{"RQM612ACE", "RQM612MAX", "RQM612MAXTest", "RQM612PRO", "RQM622MAX",
                          "RQM622PRO", "RQM652MAX", "RQM652PRO", "RQM662MAX", "RQM662PRO",
                          "RQM672MAX", "RQM672PRO"}));
    QCOMPARE(pairing.extract54InternetBarDgModels(),
             (QStringList{"RQPR5", "RQPR7", "RQPR7PRO", "RQPR8", "RQPR8PRO"}));
    const struct
    {
        const char* name;
        int mousePid;
        int chipType;
        int receiverPid;
    } rows[] = {
        {"RQM612ACE", 0x464D, 11, 0},      {"RQM612MAX", 0x4681, 11, 0},
        {"RQM612MAXTest", 0x4643, 6, 0x1442}, {"RQM612PRO", 0x4631, 11, 0},
        {"RQM622MAX", 0x4637, 11, 0},      {"RQM622PRO", 0x4632, 11, 0},
        {"RQM652MAX", 0x4638, 11, 0},      {"RQM652PRO", 0x4633, 11, 0},
        {"RQM662MAX", 0x4639, 11, 0},      {"RQM662PRO", 0x4634, 11, 0},
        {"RQM672MAX", 0x4640, 11, 0},      {"RQM672PRO", 0x4635, 11, 0},
        {"RQPR5", 0x1445, 11, 0},          {"RQPR7", 0x1458, 11, 0},
        {"RQPR7PRO", 0x1450, 11, 0},       {"RQPR8", 0x144E, 11, 0},
        {"RQPR8PRO", 0x1441, 11, 0},       {"not a model", 0, -1, 0},
    };
    for (const auto& row : rows) {
        const QString name = QString::fromLatin1(row.name);
        QVERIFY2(pairing.getMsPidFromDeviceName(name) == row.mousePid, row.name);
        QVERIFY2(pairing.getChipTypeByDeviceName(name) == row.chipType, row.name);
        QVERIFY2(pairing.getDgPidFromDeviceName(name) == row.receiverPid, row.name);
    }
}

void tst_FactoryPairingCafe::nearLinkPairsReceiverFirst()
{
    ProductionRig rig;
    auto receiver = rig.plugReceiver(0x186B, nearLinkInfo(QStringLiteral("wireless")));
    receiver->joinAfterPolls(3);
    auto mouse = rig.plugMouse(0x4517);
    const QString address = QStringLiteral("11:22:33:44:55:66");
    FactoryPairingForNearLink pairing;
    pairing.SetParameters(nearLinkMouse(address), nearLinkReceiver(address), 0);
    ToolRecorder tool;
    tool.connectTo(&pairing);

    QCOMPARE(rig.runToEnd(pairing, tool), QList<bool>{true});
    QCOMPARE(receiver->receiverMemory(0x18, 6), hex("665544332211"));
    QCOMPARE(mouse->memory(0x2A, 6), hex("665544332211"));
    const QList<QByteArray> toReceiver = receiver->writtenReports();
    QCOMPARE(toReceiver.at(0), hex("baa3a506180000006655443322110000") + QByteArray(16, '\0'));
    QCOMPARE(toReceiver.at(1), hex("baa081") + QByteArray(29, '\0'));
    QCOMPARE(framesStartingWith(toReceiver, hex("baa101")).size(), 3);
    QCOMPARE(toReceiver.last(), hex("baa101"));
    const QList<QByteArray> toMouse = mouse->writtenReports();
    QCOMPARE(toMouse.size(), 2);
    QVERIFY(toMouse.at(0).startsWith(hex("baffa5062a000000665544332211")));
    QVERIFY(toMouse.at(1).startsWith(hex("baffd2")));
    QCOMPARE(tool.lines(),
             (QStringList{QStringLiteral("[信息] 开始星闪8K对码流程 (接收器优先模式)..."),
                          QStringLiteral("[信息] 接收器写入RF: 11:22:33:44:55:66"),
                          QStringLiteral("[信息] 接收器已就绪，正在广播等待鼠标..."),
                          QStringLiteral("[信息] 鼠标写入RF: 11:22:33:44:55:66"),
                          QStringLiteral("[信息] 鼠标已进入配对状态，正在握手..."),
                          QStringLiteral("[信息] 正在验证对码结果..."),
                          QStringLiteral("<font color='#228B22'>[成功] 星闪对码成功</font>")}));
}

void tst_FactoryPairingCafe::nearLinkAddressField_data()
{
    QTest::addColumn<QVariant>("text");
    QTest::addColumn<QByteArray>("field");
    QTest::newRow("colons") << QVariant("11:22:33:44:55:66") << hex("665544332211");
    QTest::newRow("blanks") << QVariant(" 11 22 33 44 55 66 ") << hex("665544332211");
    QTest::newRow("digits only") << QVariant("112233445566") << hex("665544332211");
    QTest::newRow("four bytes") << QVariant("A1B2C3D4") << hex("0000d4c3b2a1");
    QTest::newRow("seven bytes use six") << QVariant("11223344556677") << hex("665544332211");
    QTest::newRow("no address") << QVariant() << hex("000000000000");
}

void tst_FactoryPairingCafe::nearLinkAddressField()
{
    QFETCH(QVariant, text);
    QFETCH(QByteArray, field);
    ProductionRig rig;
    auto receiver = rig.plugReceiver(0x186B, nearLinkInfo(QStringLiteral("wireless")));
    auto mouse = rig.plugMouse(0x4517);
    FactoryPairingForNearLink pairing;
    pairing.SetParameters(nearLinkMouse(text), nearLinkReceiver(text), 0);
    ToolRecorder tool;
    tool.connectTo(&pairing);
    QCOMPARE(rig.runToEnd(pairing, tool), QList<bool>{true});
    QCOMPARE(receiver->writtenReports().first().mid(8, 6), field);
    QCOMPARE(mouse->writtenReports().first().mid(8, 6), field);
    QCOMPARE(pairing.hexToBytes(QStringLiteral("11:22:33"), true), hex("332211"));
}

void tst_FactoryPairingCafe::nearLinkFailures()
{
    const struct Case
    {
        const char* name;
        std::function<void(SimFactoryReceiver&, SimFactoryMouse&)> script;
        QString last;
        int polls;
    } cases[] = {
        {"never paired", [](SimFactoryReceiver& r, SimFactoryMouse&) { r.joinAfterPolls(SimReceiver::Never); },
         QStringLiteral("[错误] 对码超时 (未检测到配对成功标志)"), FactoryPairingForNearLink::PairStatePolls},
        {"receiver absent", [](SimFactoryReceiver& r, SimFactoryMouse&) { r.unplug(); },
         QStringLiteral("[错误] 接收器地址写入失败，流程终止"), 0},
        // Only the exchange counts for the broadcast: a receiver that answers
        // "refused" never pairs, and the verification times out.
        {"broadcast refused", [](SimFactoryReceiver& r, SimFactoryMouse&) { r.refuse(hex("baa081")); },
         QStringLiteral("[错误] 对码超时 (未检测到配对成功标志)"), FactoryPairingForNearLink::PairStatePolls},
        {"mouse absent", [](SimFactoryReceiver&, SimFactoryMouse& m) { m.unplug(); },
         QStringLiteral("[错误] 鼠标配置失败"), 0},
        {"mouse pairing refused still verifies", [](SimFactoryReceiver&, SimFactoryMouse& m) { m.refuse(hex("baffd2")); },
         QStringLiteral("<font color='#228B22'>[成功] 星闪对码成功</font>"), 1},
    };
    for (const Case& c : cases) {
        ProductionRig rig;
        auto receiver = rig.plugReceiver(0x186B, nearLinkInfo(QStringLiteral("wireless")));
        auto mouse = rig.plugMouse(0x4517);
        c.script(*receiver, *mouse);
        FactoryPairingForNearLink pairing;
        pairing.SetParameters(nearLinkMouse(QStringLiteral("112233445566")),
                              nearLinkReceiver(QStringLiteral("112233445566")), 0);
        ToolRecorder tool;
        tool.connectTo(&pairing);
        const QList<bool> finishes = rig.runToEnd(pairing, tool);
        QCOMPARE(finishes.size(), 1);
        QVERIFY2(tool.lines().last() == c.last, qPrintable(QLatin1String(c.name) + tool.lines().join('|')));
        QVERIFY2(receiver->pollCount() == c.polls, qPrintable(QLatin1String(c.name) + QString::number(receiver->pollCount())));
        if (c.polls == FactoryPairingForNearLink::PairStatePolls)
            QCOMPARE(rig.clock.count(100), c.polls + 3);
    }
}

KBAY_TEST_GUILESS_MAIN(tst_FactoryPairingCafe)
#include "tst_FactoryPairingCafe.moc"
