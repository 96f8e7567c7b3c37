// The nRF54-class test steps on the simulated receiver and wired mouse: every
// frame and operator line of the test commands, the EEPROM batches, the
// erasure of the receiver's pairing, and the report-rate and silent-height
// memory block.

#include "DeviceTestModeFor54.h"
#include "ProductionRig.h"
#include "TestMain.h"

#include <QtTest>

namespace {

QVariantMap openMap(const QString& connection, quint16 pid, int chipType)
{
    QVariantMap map = ProductionRig::protocolInfo(QStringLiteral("KX3S MAX"), connection, 1, chipType);
    map.insert(QStringLiteral("Vid"), ProductionRig::Vendor);
    map.insert(QStringLiteral("Pid"), pid);
    map.insert(QStringLiteral("Iface"), 1);
    map.insert(QStringLiteral("Usage"), 0x0E);
    return map;
}

QVariantMap receiverMap()
{
    return openMap(QStringLiteral("wireless"), 0x1421, 11);
}

QVariantMap mouseMap()
{
    return openMap(QStringLiteral("wired"), 0x4621, 6);
}

using Step = void (DeviceTestModeFor54::*)();

struct TestCommand
{
    const char* name;
    Step step;
    const char* frame;
    const char* start;
    const char* success;
    const char* failure;
};

const TestCommand TestCommands[] = {
    {"mouse boot loader", &DeviceTestModeFor54::enterMouseBootload, "06ffa8", "\n[信息] 鼠标-执行进入bootload",
     "[信息] 鼠标-执行进入bootload成功\n", "[错误] 鼠标-执行进入bootload失败\n"},
    {"receiver boot loader", &DeviceTestModeFor54::enterDongleBootload, "bab100", "\n[信息] 接收器-执行进入bootload",
     "[信息] 接收器-执行进入bootload成功\n", "[错误] 接收器-执行进入bootload失败\n"},
    {"NXP boot loader", &DeviceTestModeFor54::enterNXPBootload, "06b100", "\n[信息] 接收器NXP-执行进入bootload",
     "[信息] 接收器NXP-执行进入bootload成功\n", "[错误] 接收器NXP-执行进入bootload失败\n"},
    {"leave test mode", &DeviceTestModeFor54::writeWorkModelBreakTest, "06a28e", "\n[信息] 接收器-退出测试模式",
     "[信息] 接收器-执行退出测试模式成功\n", "[错误] 接收器-执行退出测试模式失败\n"},
    {"RF transmit", &DeviceTestModeFor54::writeWorkModeRF, "06a283", "\n[信息] 接收器-发射RF数据测试",
     "[信息] 接收器-执行发射RF数据测试成功\n", "[错误] 接收器-执行发射RF数据测试失败\n"},
    {"single carrier", &DeviceTestModeFor54::writeWorkModeSingle, "06a281", "\n[信息] 接收器-测试单载波",
     "[信息] 接收器-设定测试单载波成功\n", "[错误] 接收器-设定测试单载波失败\n"},
    {"low channel", &DeviceTestModeFor54::writeWorkModelLF, "06a284", "\n[信息] 接收器-低频道测试",
     "[信息] 接收器-进入低频道测试成功\n", "[错误] 接收器-进入低频道测试失败\n"},
    {"middle channel", &DeviceTestModeFor54::writeWorkModelIF, "06a285", "\n[信息] 接收器-中频道测试",
     "[信息] 接收器-进入中频道测试成功\n", "[错误] 接收器-进入中频道测试失败\n"},
    {"high channel", &DeviceTestModeFor54::writeWorkModelHF, "06a286", "\n[信息] 接收器-高频道测试",
     "[信息] 接收器-进入高频道测试成功\n", "[错误] 接收器-进入高频道测试失败\n"},
    {"sweep up", &DeviceTestModeFor54::writeWorkModelIntervalAdd, "06a287", "\n[信息] 接收器-间隔加RF频道从0->82->0循环",
     "[信息] 接收器-设定间隔加RF频道从0->82->0循环成功\n", "[错误] 接收器-设定间隔加RF频道从0->82->0循环失败\n"},
    {"sweep down", &DeviceTestModeFor54::writeWorkModelIntervalReduce, "06a288", "\n[信息] 接收器-间隔加RF频道从82->0->82循环",
     "[信息] 接收器-设定间隔加RF频道从82->0->82循环成功\n", "[错误] 接收器-设定间隔加RF频道从82->0->82循环失败\n"},
    {"sweep stop", &DeviceTestModeFor54::writeWorkModelIntervalStop, "06a289", "\n[信息] 接收器-停止间隔加/减 RF",
     "[信息] 接收器-停止间隔加/减 RF成功\n", "[错误] 接收器-停止间隔加/减 RF失败\n"},
    {"-12 dBm", &DeviceTestModeFor54::writeWorkModelOutputReduce12dbm, "06a28d", "\n[信息] 接收器-设定输出功率-12DBM",
     "[信息] 接收器-设定输出功率-12DBM成功\n", "[错误] 接收器-设定输出功率-12DBM失败\n"},
    {"-6 dBm", &DeviceTestModeFor54::writeWorkModelOutputReduce6dbm, "06a28c", "\n[信息] 接收器-设定输出功率-6DBM",
     "[信息] 接收器-执行设定输出功率-6DBM成功\n", "[错误] 接收器-执行设定输出功率-6DBM失败\n"},
    {"0 dBm", &DeviceTestModeFor54::writeWorkModelOutput, "06a28b", "\n[信息] 接收器-设定输出功率0DBM",
     "[信息] 接收器-设定输出功率0DBM成功\n", "[错误] 接收器-设定输出功率0DBM失败\n"},
    {"+5 dBm", &DeviceTestModeFor54::writeWorkModelOutputAdd5dbm, "06a28a", "\n[信息] 接收器-设定输出功率+5DBM",
     "[信息] 接收器-设定输出功率+5DBM成功\n", "[错误] 接收器-设定输出功率+5DBM失败\n"},
    {"1 Mbps", &DeviceTestModeFor54::writeWorkModel1Mbps, "06a293", "\n[信息] 接收器-切换到1MBPS",
     "[信息] 接收器-切换到1MBPS成功\n", "[错误] 接收器-进切换到1MBPS失败\n"},
    {"2 Mbps", &DeviceTestModeFor54::writeWorkModel2Mbps, "06a292", "\n[信息] 接收器-切换到2MBPS",
     "[信息] 接收器-切换到2MBPS成功\n", "[错误] 接收器-切换到2MBPS失败\n"},
    {"MTP mode", &DeviceTestModeFor54::testEntryMTPMode, "06a085", "\n[信息] 接收器-进入MTP模式",
     "[信息] 接收器-进入MTP模式成功\n", "[错误] 接收器-进入MTP模式失败\n"},
};

// A test object opened on one simulated device, with its operator lines.
struct Bench
{
    explicit Bench(bool onReceiver = true)
    {
        receiver = rig.plugReceiver(0x1421, ProductionRig::protocolInfo(
                                                QStringLiteral("KX3S MAX"), QStringLiteral("wireless"), 1, 11));
        mouse = rig.plugMouse(0x4621);
        tool.connectTo(&test);
        opened = test.openDevice(onReceiver ? receiverMap() : mouseMap());
        tool.clear();
    }
    QStringList lines() const { return tool.lines(); }

    ProductionRig rig;
    std::shared_ptr<SimFactoryReceiver> receiver;
    std::shared_ptr<SimFactoryMouse> mouse;
    DeviceTestModeFor54 test;
    ToolRecorder tool;
    bool opened = false;
};

} // namespace

class tst_DeviceTestModeFor54 : public QObject
{
    Q_OBJECT

private slots:
    void openDevice();
    void testCommandFramesAndTexts();
    void connectionByteCommands();
    void eepromBatches();
    void erasePairing();
    void reportRateLines_data();
    void reportRateLines();
    void setReportRate();
    void stepReportRate_data();
    void stepReportRate();
    void silentHeight();
};

void tst_DeviceTestModeFor54::openDevice()
{
    Bench bench;
    QVERIFY(bench.opened);

    ProductionRig rig;
    auto first = rig.plugReceiver(0x1421, ProductionRig::protocolInfo(
                                             QStringLiteral("KX3S MAX"), QStringLiteral("wireless"), 1, 11));
    auto second = rig.plugReceiver(0x1421, ProductionRig::protocolInfo(
                                              QStringLiteral("KX3S MAX"), QStringLiteral("wireless"), 1, 11));
    DeviceTestModeFor54 test;
    ToolRecorder tool;
    tool.connectTo(&test);
    QVERIFY(!test.openDevice(receiverMap()));
    QCOMPARE(tool.lines(), QStringList{QStringLiteral("[错误] 未检测到设备")});
    rig.backend.removeDevice(second);
    first->refuseOpen(first->commandPath());
    QVERIFY(!test.openDevice(receiverMap()));
    QCOMPARE(tool.lines().last(), QStringLiteral("[错误] 设备访问失败"));
    // Without an open device nothing is sent and the failure line is posted.
    test.enterMouseBootload();
    QCOMPARE(tool.lines().last(), QStringLiteral("[错误] 鼠标-执行进入bootload失败\n"));
    QVERIFY(first->writtenReports().isEmpty());
}

void tst_DeviceTestModeFor54::testCommandFramesAndTexts()
{
    for (const bool refused : {false, true}) {
        Bench bench;
        if (refused) {
            bench.receiver->refuse(hex("06"));
            bench.receiver->refuse(hex("ba"));
        }
        for (const TestCommand& command : TestCommands) {
            bench.receiver->clearWrittenReports();
            bench.tool.clear();
            (bench.test.*command.step)();
            const QList<QByteArray> frames = bench.receiver->writtenReports();
            QVERIFY2(frames.size() == 1 && frames.first() == hex(command.frame), command.name);
            const QStringList expected{QString::fromUtf8(command.start),
                                       QString::fromUtf8(refused ? command.failure : command.success)};
            QVERIFY2(bench.lines() == expected, qPrintable(QLatin1String(command.name) + bench.lines().join('|')));
        }
    }
}

void tst_DeviceTestModeFor54::connectionByteCommands()
{
    const struct
    {
        const char* name;
        QString connection;
        const char* fcc;
        const char* mouseTest;
    } cases[] = {
        {"wireless", QStringLiteral("wireless"), "06 05 a1 04", "06 05 d1 01 02 03"},
        {"wired", QStringLiteral("wired"), "06 ff a1 04", "06 ff d1 01 02 03"},
        {"other case", QStringLiteral("Wireless"), "06 ff a1 04", "06 ff d1 01 02 03"},
    };
    for (const auto& c : cases) {
        ProductionRig rig;
        auto receiver = rig.plugReceiver(0x1421, ProductionRig::protocolInfo(
                                                    QStringLiteral("KX3S MAX"), c.connection, 1, 11));
        DeviceTestModeFor54 test;
        ToolRecorder tool;
        tool.connectTo(&test);
        QVERIFY(test.openDevice(openMap(c.connection, 0x1421, 11)));
        tool.clear();
        test.enterFCC();
        test.enterMouseTest(0x101, 2, 3, 99);
        const QList<QByteArray> frames = receiver->writtenReports();
        QVERIFY2(frames.size() == 2, c.name);
        QVERIFY2(frames.at(0) == QByteArray::fromHex(c.fcc), frames.at(0).toHex().constData());
        QVERIFY2(frames.at(1) == QByteArray::fromHex(c.mouseTest), frames.at(1).toHex().constData());
        QCOMPARE(tool.lines(), (QStringList{QStringLiteral("\n[信息] 执行进入FCC"), QStringLiteral("[信息] 执行进入FCC成功"),
                                            QStringLiteral("\n[信息] 进入测试模式"),
                                            QStringLiteral("[信息] 执行进入测试模式成功")}));
    }
}

void tst_DeviceTestModeFor54::eepromBatches()
{
    Bench bench;
    // The first write is refused; the batch goes on with the other two.
    bench.receiver->refuse(hex("06a3a5041c"), 0, 1);
    bench.test.testWriteCmd1();
    const QList<QByteArray> writes = bench.receiver->writtenReports();
    QCOMPARE(writes, (QList<QByteArray>{hex("06a3a5041c000000033000"), hex("06a3a5043c000000033000"),
                                        hex("06a3a50440000000033000")}));
    QCOMPARE(bench.lines().count(QStringLiteral("[错误] 测试写入EEPROM命令失败\n")), 1);
    QCOMPARE(bench.lines().count(QStringLiteral("[信息] 测试写入EEPROM命令成功\n")), 2);
    QCOMPARE(bench.receiver->receiverMemory(0x1C, 4), hex("00000000"));
    QCOMPARE(bench.receiver->receiverMemory(0x3C, 4), hex("03300000"));

    bench.test.testWriteCmd2();
    QCOMPARE(bench.receiver->receiverMemory(0x1C, 2), hex("0230"));
    bench.receiver->clearWrittenReports();
    bench.tool.clear();
    bench.test.testReadCmd1();
    QCOMPARE(bench.receiver->writtenReports(),
             (QList<QByteArray>{hex("06a3a4041c"), hex("06a3a4043c"), hex("06a3a40440")}));
    QCOMPARE(bench.lines().count(QStringLiteral("[信息] 读取成功,addr:0x1c 测试读取EEPROM命令:0x30 0x2")), 1);
    QCOMPARE(bench.lines().count(QStringLiteral("[信息] 读取成功,addr:0x40 测试读取EEPROM命令:0x30 0x2")), 1);
}

void tst_DeviceTestModeFor54::erasePairing()
{
    const QByteArray flags = hex("ffffffff");
    const QByteArray address = hex("11b3edfd");
    {
        Bench bench;
        bench.receiver->setReceiverMemory(0x08, hex("5a000000"));
        bench.test.clearDongleRFAddr();
        for (const quint32 at : {0x08U, 0x24U, 0x2CU})
            QCOMPARE(bench.receiver->receiverMemory(at, 4), flags);
        for (const quint32 at : {0x20U, 0x28U, 0x30U})
            QCOMPARE(bench.receiver->receiverMemory(at, 4), address);
        QCOMPARE(bench.lines().last(), QStringLiteral("[信息] 接收器将将对码地址置为0xFDEDB311 成功\n"));
        QVERIFY(bench.receiver->writtenReports().first().startsWith(hex("06a085")));
    }
    {
        Bench bench;
        bench.receiver->refuse(hex("06a3a50424"));
        bench.test.clearDongleRFAddr();
        QCOMPARE(bench.receiver->receiverMemory(0x08, 4), flags);
        QCOMPARE(bench.receiver->receiverMemory(0x2C, 4), QByteArray(4, '\0'));
        QCOMPARE(bench.receiver->receiverMemory(0x20, 4), QByteArray(4, '\0'));
        QCOMPARE(bench.receiver->writtenReports().size(), 3);
        QCOMPARE(bench.lines().last(), QStringLiteral("[错误] 接收器将对码标志设置为 0xffffffff 失败\n"));
    }
}

void tst_DeviceTestModeFor54::reportRateLines_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<QStringList>("rates");
    QTest::addColumn<int>("result");
    // A code a line does not know shows the rate of the line above.
    QTest::newRow("8K receiver, unknown USB code") << hex("888103") << QStringList{"", "8000Hz", "8000Hz"} << 8000;
    QTest::newRow("unknown 4K and USB codes") << hex("020305") << QStringList{"500Hz", "500Hz", "500Hz"} << 500;
    QTest::newRow("no line known") << hex("880000") << QStringList{"", "", ""} << 0;
    QTest::newRow("all known") << hex("018284") << QStringList{"1000Hz", "4000Hz", "2000Hz"} << 2000;
    QTest::newRow("1K codes everywhere") << hex("080402") << QStringList{"125Hz", "250Hz", "500Hz"} << 500;
    QTest::newRow("USB 8000") << hex("880881") << QStringList{"", "125Hz", "8000Hz"} << 8000;
}

// Fault caught: a line whose code the tool does not know showing no rate, so the
// tool answers 0 where the line above gave the rate.
void tst_DeviceTestModeFor54::reportRateLines()
{
    QFETCH(QByteArray, block);
    QFETCH(QStringList, rates);
    QFETCH(int, result);
    Bench bench(false);
    bench.mouse->setMemory(0x0880, block);
    QCOMPARE(bench.test.getReportValue(), result);
    QCOMPARE(bench.lines(), (QStringList{QStringLiteral("\n[信息] 执行读取回报率"),
                                         QStringLiteral("[信息] 1K接收器回报率: ") + rates.at(0) + "\n",
                                         QStringLiteral("[信息] 4K接收器回报率: ") + rates.at(1) + "\n",
                                         QStringLiteral("[信息] USB回报率: ") + rates.at(2) + "\n"}));
    QCOMPARE(bench.mouse->writtenReports(), QList<QByteArray>{hex("06ffa40880080000")});
}

void tst_DeviceTestModeFor54::setReportRate()
{
    const struct
    {
        int index;
        const char* block;
        const char* line;
    } cases[] = {
        {3, "01aabbcc", "[信息] 执行修改回报率成功\n"},
        {0, "08aabbcc", "[信息] 执行修改回报率成功\n"},
        {7, "81aabbcc", "[信息] 执行修改回报率成功\n"},
        {8, "88aabbcc", "[错误] 执行修改回报率失败\n"},
        {-1, "88aabbcc", "[错误] 执行修改回报率失败\n"},
    };
    for (const auto& c : cases) {
        Bench bench(false);
        bench.mouse->setMemory(0x0880, hex("88aabbcc"));
        bench.test.setReportValue(c.index);
        QCOMPARE(bench.mouse->memory(0x0880, 4), QByteArray::fromHex(c.block));
        QCOMPARE(bench.lines().last(), QString::fromUtf8(c.line));
        const bool writes = c.index >= 0 && c.index <= 7;
        QCOMPARE(framesStartingWith(bench.mouse->writtenReports(), hex("06ffa50480080000")).size(),
                 writes ? 1 : 0);
    }
    Bench refused(false);
    refused.mouse->refuse(hex("06ffa4"));
    refused.test.setReportValue(1);
    QCOMPARE(refused.lines().last(), QStringLiteral("[错误] 执行修改回报率失败,读取内存失败\n"));
    QCOMPARE(refused.test.getReportValue(), 0);
    QCOMPARE(refused.lines().last(), QStringLiteral("[错误] 发送失败: 读取回报率\n"));
}

void tst_DeviceTestModeFor54::stepReportRate_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QString>("rate");
    QTest::newRow("1K: 1000 to 125") << 0 << hex("01828400") << hex("08828400") << "125Hz";
    QTest::newRow("1K: divider of 0x88") << 0 << hex("88828400") << hex("04828400") << "250Hz";
    QTest::newRow("4K: 4000 to 1000") << 1 << hex("01828400") << hex("01888400") << "1000Hz";
    QTest::newRow("4K: 1000 to 2000") << 1 << hex("01888400") << hex("01848400") << "2000Hz";
    QTest::newRow("4K: 8000 has no successor") << 1 << hex("01818400") << hex("01818400") << "";
    QTest::newRow("unknown kind") << 2 << hex("01828400") << hex("01828400") << "-";
}

void tst_DeviceTestModeFor54::stepReportRate()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(QString, rate);
    Bench bench(false);
    bench.mouse->setMemory(0x0880, before);
    bench.mouse->setMemory(0x0009, QByteArray(1, char(kind)));
    bench.test.setReportValue_4k();
    QCOMPARE(bench.mouse->memory(0x0880, 4), after);
    QStringList expected{QStringLiteral("\n[信息] 执行切换回报率")};
    if (rate.isEmpty())
        expected << QStringLiteral("[错误] 执行切换回报率失败\n");
    else if (rate != QLatin1String("-"))
        expected << QStringLiteral("[信息] 执行切换回报率成功\n") << rate;
    QCOMPARE(bench.lines(), expected);
    // Both reads go out before any write: the rate block, then the kind.
    const QList<QByteArray> frames = bench.mouse->writtenReports();
    QVERIFY(frames.at(0).startsWith(hex("06ffa40880080000")));
    QVERIFY(frames.at(1).startsWith(hex("06ffa40808000000")));
    QCOMPARE(frames.size(), before == after ? 2 : 3);
}

void tst_DeviceTestModeFor54::silentHeight()
{
    Bench bench(false);
    bench.mouse->setMemory(0x0884, hex("01aabbcc"));
    bench.test.setSlientValue(4);
    QCOMPARE(bench.mouse->memory(0x0884, 4), hex("05aabbcc"));
    QCOMPARE(bench.lines().last(), QStringLiteral("[信息] 执行写入静默高度成功\n"));
    QCOMPARE(bench.test.getSilentValue(), 1.4f);
    QCOMPARE(bench.lines().last(), QStringLiteral("[信息] 静默高度: 1.4 mm\n"));

    bench.mouse->setMemory(0x0884, hex("00"));
    QCOMPARE(bench.test.getSilentValue(), 0.9f);

    bench.mouse->clearWrittenReports();
    bench.test.setSlight(5);
    QCOMPARE(bench.mouse->memory(0x0884, 4), hex("05010003"));
    QCOMPARE(bench.mouse->writtenReports(), QList<QByteArray>{hex("06ffa5048408000005010003")});
    QCOMPARE(bench.lines().last(), QStringLiteral("[信息] 接收器-执行更改静默高度成功"));

    bench.mouse->refuse(hex("06ffa4"));
    QCOMPARE(bench.test.getSilentValue(), -1.0f);
    QCOMPARE(bench.lines().last(), QStringLiteral("[错误] 执行读取静默高度失败,读取内存失败\n"));
    bench.test.setSlientValue(2);
    QCOMPARE(bench.lines().last(), QStringLiteral("[错误] 执行写入静默高度失败,读取内存失败\n"));
}

KBAY_TEST_GUILESS_MAIN(tst_DeviceTestModeFor54)
#include "tst_DeviceTestModeFor54.moc"
