/*
 * Runs the Telink pairing threads for keyboards and 83 mice on a simulated bus and compares the
 * bytes, operator messages, signals and pauses with fixed expectations. A run has two phases: the
 * first finds and opens the receiver at its present id and sends one product-id change, the second
 * finds it again at the target id, sets pairing mode, polls and leaves. The simulated receiver is
 * replaced by a successor at the change, so first-phase reports are read from the original and
 * second-phase reports through latest(). Tests set m_currentPid and attach their signal spies
 * before the thread starts. The last tests check the information maps and table lookups without
 * running a thread.
 */
#include "DeviceInfoManager.h"
#include "DevicePairingForTelink.h"
#include "DevicePairingForTelink83Mouse.h"
#include "TelinkPairingRig.h"
#include "TestMain.h"

#include <QRegularExpression>
#include <QtTest>

#include <memory>

namespace {

// What the receiver's command protocol reads: the same as the pairing object's
// (no "ChipType": the Telink procedure talks to the receiver as chip type 0).
QVariantMap receiverInfo(const QString& model, int deviceType)
{
    return {{QStringLiteral("DeviceName"), model},
            {QStringLiteral("ConnectType"), Wireless},
            {QStringLiteral("DeviceType"), deviceType}};
}

// The receiver's command interface as the model table gives it.
int receiverIface(const QString& model)
{
    // Only failures() needs this lookup, since its rows mix model families; the other tests keep
    // the rig's default interface 2.
    return DeviceInfoManager::getDeviceInfoTable(0).value(model).wirelessInterfaceNumber;
}

// The 83 mouse variant is returned through the base type, so one test body can drive both
// procedures.
std::unique_ptr<DevicePairingForTelink> makePairing(const QString& model, bool mouse83)
{
    if (mouse83)
        return std::make_unique<DevicePairingForTelink83Mouse>(model, Wireless);
    return std::make_unique<DevicePairingForTelink>(model, Wireless);
}

// Reads the id from bytes 2 and 3, low byte first: ba c0 14 19 gives 0x1914. The report must hold
// at least four bytes. The quint8 casts matter for values such as 0xD1, which a signed char would
// extend to a negative number.
quint16 pidOfReport(const QByteArray& report)
{
    return quint16(quint8(report.at(2)) | (quint8(report.at(3)) << 8));
}

// Exposes the information map handed to the command protocol.
template <typename Pairing>
class InfoProbe : public Pairing
{
public:
    using Pairing::Pairing;
    // The base depends on the template parameter, so the member is found only through `this->`.
    QVariantMap info() const { return this->m_deviceInfo; }
};

} // namespace

class tst_DevicePairingForTelink : public QObject
{
    Q_OBJECT

private slots:
    void pairsInTwoPhases_data();
    void pairsInTwoPhases();
    void announcesEveryStep();
    void findsLateReceiver_data();
    void findsLateReceiver();
    void failures_data();
    void failures();
    void unwrittenPidChangeIsAFailure();
    void setParametersPairsTheTargetId();
    void informationMaps();
    void modelListsAndLookups();
};

// Golden bytes: the raw product-id change report (7 bytes) and the Telink
// pairing-mode frame (command 1001, sent with length 20).
void tst_DevicePairingForTelink::pairsInTwoPhases_data()
{
    // The id change report is ba c0, the target id low byte first, two zero bytes and the product
    // type: 14 19 00 00 a5 means id 0x1914 and type 0xA5. In the pairing frame, b1 19 is the
    // Bluetooth pid 0x19B1.
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("mouse83");
    QTest::addColumn<int>("receiverPid");
    QTest::addColumn<QByteArray>("pidReport");
    QTest::addColumn<QByteArray>("pairingFrame");
    QTest::addColumn<int>("kind");

    // Keyboards: 81 02 FF FF <Bluetooth pid, else receiver pid>.
    QTest::newRow("H83 Air: product type A5, Bluetooth pid")
        << "H83 Air" << false << 0x1008 << QByteArray::fromHex("bac014190000a5")
        << frame("baa08102ffffb119", 20) << 2;
    // Here the pairing frame repeats the target id 0x1915 as 15 19, because no Bluetooth pid takes
    // its place.
    QTest::newRow("S67: product type A5, receiver pid")
        << "S67" << false << 0x1008 << QByteArray::fromHex("bac015190000a5")
        << frame("baa08102ffff1519", 20) << 2;
    QTest::newRow("Y700diy-98: no product type, receiver pid")
        << "Y700diy-98" << false << 0x1008 << QByteArray::fromHex("bac00519000000")
        << frame("baa08102ffff0519", 20) << 2;
    // The id stays 0x1905, yet the report must go out and the receiver must enumerate anew before
    // the second phase.
    QTest::newRow("receiver already at the target id still gets the report")
        << "Y700diy-98" << false << 0x1905 << QByteArray::fromHex("bac00519000000")
        << frame("baa08102ffff0519", 20) << 2;
    QTest::newRow("present id without a model counts as a keyboard")
        << "Y700diy-98" << false << 0x7777 << QByteArray::fromHex("bac00519000000")
        << frame("baa08102ffff0519", 20) << 2;
    // Telink 83 mice: 81 01 <pid> FF FF.
    QTest::newRow("W360 Smart: Bluetooth pid")
        << "W360 Smart" << true << 0x18D3 << QByteArray::fromHex("bac0d118000000")
        << frame("baa08101b418ffff", 20) << 1;
    // The receiver starts at 0x18D1 and moves to 0x18D3. The mouse form puts the pid ahead of the
    // ff ff filler, where the keyboard form has it behind.
    QTest::newRow("W30 Smart: receiver pid")
        << "W30 Smart" << true << 0x18D1 << QByteArray::fromHex("bac0d318000000")
        << frame("baa08101d318ffff", 20) << 1;
}

void tst_DevicePairingForTelink::pairsInTwoPhases()
{
    QFETCH(QString, model);
    QFETCH(bool, mouse83);
    QFETCH(int, receiverPid);
    QFETCH(QByteArray, pidReport);
    QFETCH(QByteArray, pairingFrame);
    QFETCH(int, kind);

    TelinkPairingRig rig;
    // Kind 1 is a mouse and needs device type 1 in the receiver's map; keyboards of kind 2 use
    // device type 0.
    auto receiver = rig.addReceiver(quint16(receiverPid), receiverInfo(model, kind == 1 ? 1 : 0));
    auto pairing = makePairing(model, mouse83);
    // The constructor knows the target model; this tells the first phase where the receiver is
    // now, so it has to be set before the start.
    pairing->m_currentPid = receiverPid;
    QSignalSpy result(pairing.get(), &DevicePairing::sigPairing);
    QVERIFY(TelinkPairingRig::runToEnd(*pairing));

    // Comparing the whole list also rules out a second result signal.
    QCOMPARE(results(result), QList<bool>{true});
    // The first phase sends nothing but the product-id change.
    QCOMPARE(receiver->writtenReports(), QList<QByteArray>{pidReport});
    const auto successor = latest(receiver);
    // The id change replaces the receiver object even in the row where the old and new ids are
    // equal.
    QVERIFY(successor != receiver);
    QCOMPARE(int(successor->productId()), int(pidOfReport(pidReport)));
    QCOMPARE(pairing->m_currentPid, int(pidOfReport(pidReport)));

    // The second phase: pairing mode, polls by device kind until joined, leave
    // pairing (which also resets the receiver).
    const QList<QByteArray> written = successor->writtenReports();
    // Pairing mode, one poll, leave and reset are the shortest possible exchange. The check also
    // keeps the indexes below in range and apart from each other.
    QVERIFY(written.size() >= 4);
    QCOMPARE(written.first(), pairingFrame);
    QCOMPARE(int(successor->telinkKind()), kind);
    QCOMPARE(written.at(1), frame("baa101", 20));
    QCOMPARE(written.at(written.size() - 2), frame("baa184", 20));
    // The reset goes out as its bare three bytes, while the frames before it are padded to 20.
    QCOMPARE(written.last(), QByteArray::fromHex("baaca7"));
    QCOMPARE(successor->openConnections(), 0);
}

void tst_DevicePairingForTelink::announcesEveryStep()
{
    TelinkPairingRig rig;
    rig.addReceiver(0x1008, receiverInfo(QStringLiteral("H83 Air"), 0));
    DevicePairingForTelink pairing(QStringLiteral("H83 Air"), Wireless);
    pairing.m_currentPid = 0x1008;
    // The spy has to exist before the thread starts, or the first messages would be missed.
    QSignalSpy posts(&pairing, &DevicePairingForTelink::postMsg);
    QVERIFY(TelinkPairingRig::runToEnd(pairing));

    // This block is expected twice, because the receiver enumerates again after the id change and
    // the second phase must search for it and open it afresh.
    const QStringList search = {
        QStringLiteral("[信息] 初始化成员变量与对象资源"),
        QStringLiteral("[信息] 获取设备列表(接收器)"),
        QStringLiteral("[信息] 检查设备列表数量"),
        QStringLiteral("[信息] 获取设备路径并尝试打开设备"),
    };
    // The full sequence is 4 + 2 + 4 + 3 = 13 messages. The id in the Bluetooth message is the
    // same 0x19B1 that the pairing frame carries as b1 19.
    const QStringList expected = search
        + QStringList{QStringLiteral("[信息] 执行pid修改逻辑"),
                      QStringLiteral("[信息] pid修改成功,重新枚举设备")}
        + search
        + QStringList{QStringLiteral("[信息] 写入蓝牙pid 0x19b1"),
                      QStringLiteral("[信息] 设置设备为 Telink 配对模式"),
                      QStringLiteral("[信息] 配对成功")};
    QCOMPARE(texts(posts), expected);
}

// After the id change the second phase enumerates once and retries 11 times.
void tst_DevicePairingForTelink::findsLateReceiver_data()
{
    QTest::addColumn<int>("absentEnumerations");
    QTest::addColumn<bool>("paired");
    QTest::newRow("back at once") << 0 << true;
    // One search and 11 retries make 12 searches: with 11 absences the twelfth finds the receiver,
    // with 12 none does.
    QTest::newRow("back at the last retry") << 11 << true;
    QTest::newRow("back too late") << 12 << false;
}

void tst_DevicePairingForTelink::findsLateReceiver()
{
    QFETCH(int, absentEnumerations);
    QFETCH(bool, paired);

    TelinkPairingRig rig;
    auto receiver = rig.addReceiver(0x1008, receiverInfo(QStringLiteral("Y700diy-98"), 0));
    receiver->setReenumerationDelay(absentEnumerations);
    DevicePairingForTelink pairing(QStringLiteral("Y700diy-98"), Wireless);
    pairing.m_currentPid = 0x1008;
    QSignalSpy result(&pairing, &DevicePairing::sigPairing);
    // An ignored message is also a required one: the test fails if the line does not appear, so it
    // is announced for the late row alone.
    if (!paired)
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^getDeviceList fail: "));
    QVERIFY(TelinkPairingRig::runToEnd(pairing));
    QCOMPARE(results(result), QList<bool>{paired});
    // A failure in the second phase leaves the receiver at its new id.
    QCOMPARE(pairing.m_currentPid, 0x1905);
}

// Chooses how failures() prepares the bus. With None the receiver behaves normally and the run
// must fail on the choice of model and present id.
enum class Setup {
    None,
    NoReceiver,
    TwoReceivers,
    RefuseOpen,
    RefusePairingMode,
    NeverJoins,
};
Q_DECLARE_METATYPE(Setup)

void tst_DevicePairingForTelink::failures_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("mouse83");
    QTest::addColumn<int>("receiverPid");
    QTest::addColumn<Setup>("setup");
    // A regular expression for the one debug line the run must print; empty when no line is
    // expected.
    QTest::addColumn<QString>("debugLine");
    // Pauses of the whole run: they show how far it went (2000 ms before each
    // phase, 200 ms per enumeration retry, 20 ms per open attempt).
    QTest::addColumn<int>("waitedMs");
    // Reports that reached the receiver under the target id after the change.
    QTest::addColumn<QList<QByteArray>>("secondPhaseTail");

    // The empty list has a second meaning in failures(): the run stopped before the id change, so
    // the receiver must be untouched.
    const QList<QByteArray> none;
    const QList<QByteArray> leaves = {frame("baa184", 20), QByteArray::fromHex("baaca7")};

    // The total of 2000 ms is the pause before the first phase alone. No 20 ms open pause is
    // added, so the check comes before any attempt to open.
    QTest::newRow("mouse target, keyboard receiver: device-kind check")
        << "W360 Smart" << true << 0x1008 << Setup::None << QString() << 2000 << none;
    // An id missing from the model table counts as a keyboard here too, which does not fit a mouse
    // target.
    QTest::newRow("mouse target, id without a model: device-kind check")
        << "W360 Smart" << true << 0x7777 << Setup::None << QString() << 2000 << none;
    QTest::newRow("target of another family: family check, before opening")
        << "LW760" << false << 0x1870 << Setup::None << QString() << 2000 << none;
    // The line prints decimal numbers: 9390 is 0x24AE and 4104 is 0x1008. The pauses add up to
    // 2000 + 2200 = 4200 ms.
    QTest::newRow("no receiver: 11 retries")
        << "Y700diy-98" << false << 0x1008 << Setup::NoReceiver
        << "^getDeviceList fail:  m_vid: 9390  m_currentPid: 4104 m_iface: 2$"
        << 2000 + 11 * 200 << none;
    QTest::newRow("two receivers of one id count as none")
        << "Y700diy-98" << false << 0x1008 << Setup::TwoReceivers << "^getDeviceList fail: "
        << 2000 + 11 * 200 << none;
    // The receiver is found at once, so there are no 200 ms retries: 2000 + 7 * 20 = 2140 ms.
    QTest::newRow("receiver does not open: seven attempts")
        << "Y700diy-98" << false << 0x1008 << Setup::RefuseOpen << "^openSingleDevice fail\\. "
        << 2000 + 7 * 20 << none;
    // The -1 turns the pause check off. The id change has succeeded by now, so the receiver at its
    // new id must still get the two leaving reports.
    QTest::newRow("pairing mode refused: told to leave pairing")
        << "Y700diy-98" << false << 0x1008 << Setup::RefusePairingMode
        << "^setTelinkDgPaiMode fail\\. " << -1 << leaves;
    QTest::newRow("device never joins: 1000 polls, then leave pairing")
        << "H83 Air" << false << 0x1008 << Setup::NeverJoins << "^getDgTelinkPaiMode fail\\. "
        << -1 << leaves;
}

void tst_DevicePairingForTelink::failures()
{
    QFETCH(QString, model);
    QFETCH(bool, mouse83);
    QFETCH(int, receiverPid);
    QFETCH(Setup, setup);
    QFETCH(QString, debugLine);
    QFETCH(int, waitedMs);
    QFETCH(QList<QByteArray>, secondPhaseTail);

    TelinkPairingRig rig;
    std::shared_ptr<SimTelinkReceiver> receiver;
    const QVariantMap info = receiverInfo(model, mouse83 ? 1 : 0);
    // The pointer stays null for NoReceiver. The setups exclude each other, so the calls on
    // `receiver` below always have one to work on.
    if (setup != Setup::NoReceiver)
        receiver = rig.addReceiver(quint16(receiverPid), info, receiverIface(model));
    // Everything but the serial matches the first receiver, so the search sees two devices of one
    // id.
    if (setup == Setup::TwoReceivers)
        rig.addReceiver(quint16(receiverPid), info, receiverIface(model),
                        QStringLiteral("RCV0002"));
    // The refusal is in place before the run, so already the first phase cannot open the receiver.
    if (setup == Setup::RefuseOpen)
        receiver->refuseOpen(receiver->commandPath());
    if (setup == Setup::RefusePairingMode)
        receiver->refusePairingMode(SimReceiver::Forever);
    if (setup == Setup::NeverJoins)
        receiver->joinAfterPolls(SimReceiver::Never);
    // Has to be registered before the thread starts, since the line is printed during the run.
    if (!debugLine.isEmpty())
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(debugLine));

    auto pairing = makePairing(model, mouse83);
    pairing->m_currentPid = receiverPid;
    QSignalSpy result(pairing.get(), &DevicePairing::sigPairing);
    QSignalSpy posts(pairing.get(), &DevicePairingForTelink::postMsg);
    QVERIFY(TelinkPairingRig::runToEnd(*pairing));

    QCOMPARE(results(result), QList<bool>{false});
    QCOMPARE(texts(posts).last(), PairingFailedError);
    // The failure prompt must come once and last, whichever step failed.
    QCOMPARE(texts(posts).count(PairingFailedError), 1);
    // The clock counts microseconds: 4200 ms is compared as 4,200,000.
    if (waitedMs >= 0)
        QCOMPARE(rig.clock.waitedUs(), qint64(waitedMs) * 1000);
    if (!receiver)
        return;
    QCOMPARE(receiver->openConnections(), 0);
    // Without an id change this is still the original receiver, which the next branch relies on.
    const auto successor = latest(receiver);
    if (secondPhaseTail.isEmpty()) {
        // Failed before the id change: nothing was sent, the id is unchanged.
        QCOMPARE(receiver->writtenReports(), QList<QByteArray>{});
        QCOMPARE(successor, receiver);
        QCOMPARE(pairing->m_currentPid, receiverPid);
        return;
    }
    const QList<QByteArray> written = successor->writtenReports();
    // Only the end is compared, because the number of reports before it depends on how far the run
    // went.
    QCOMPARE(written.mid(written.size() - secondPhaseTail.size()), secondPhaseTail);
    // Polling takes place after the id change, so the polls are counted at the successor.
    if (setup == Setup::NeverJoins)
        QCOMPARE(successor->pollCount(), 1000);
}

// A product-id change report that cannot be written must not pass for a sent
// one: the receiver would keep its id and the procedure report a misleading
// enumeration failure two seconds later.
void tst_DevicePairingForTelink::unwrittenPidChangeIsAFailure()
{
    TelinkPairingRig rig;
    auto receiver = rig.addReceiver(0x1008, receiverInfo(QStringLiteral("Y700diy-98"), 0));
    // The receiver is pulled out right after it was opened.
    rig.clock.onSleep = [&](int ms) {
        // The 20 ms pause belongs to an open attempt; the 2000 ms pause at the start passes by, so
        // the receiver is still there when the search looks for it. The hook runs on the pairing
        // thread, and its captured locals stay alive because the test waits for that thread.
        if (ms == 20)
            receiver->unplug();
    };
    DevicePairingForTelink pairing(QStringLiteral("Y700diy-98"), Wireless);
    pairing.m_currentPid = 0x1008;
    QSignalSpy result(&pairing, &DevicePairing::sigPairing);
    // The expected line names the id change itself, not the later enumeration.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^ChangePid fail\\. "));
    QVERIFY(TelinkPairingRig::runToEnd(pairing));

    QCOMPARE(results(result), QList<bool>{false});
    QCOMPARE(receiver->writtenReports(), QList<QByteArray>{});
    // The object must not move to the target id when the report was not written.
    QCOMPARE(pairing.m_currentPid, 0x1008);
    QCOMPARE(receiver->openConnections(), 0);
}

// The product type and the Bluetooth pid follow the target id, not the model name.
void tst_DevicePairingForTelink::setParametersPairsTheTargetId()
{
    TelinkPairingRig rig;
    // There is no connection type here because SetParameters() leaves it out of the pairing
    // object's map, and the receiver must read the same values to expect the same headers.
    QVariantMap info = {{QStringLiteral("DeviceName"), QStringLiteral("Y700diy-98")},
                        {QStringLiteral("DeviceType"), 0}};
    auto receiver = rig.addReceiver(0x1008, info);
    DevicePairingForTelink pairing;
    // The name and the target id disagree on purpose of the check: 0x1914 is the H83 Air, while
    // the name belongs to 0x1905. WirelessPid is the id the receiver has now.
    pairing.SetParameters({{QStringLiteral("DeviceRealName"), QStringLiteral("Y700diy-98")},
                           {QStringLiteral("WirelessPid"), 0x1008},
                           {QStringLiteral("tarPid"), 0x1914}},
                          0);
    QCOMPARE(pairing.m_currentPid, 0x1008);
    QSignalSpy result(&pairing, &DevicePairing::sigPairing);
    QVERIFY(TelinkPairingRig::runToEnd(pairing));

    QCOMPARE(results(result), QList<bool>{true});
    // Type a5 and, below, Bluetooth pid b1 19 come from 0x1914; going by the name would give type
    // 00 and the bytes 05 19.
    QCOMPARE(receiver->writtenReports(),
             QList<QByteArray>{QByteArray::fromHex("bac014190000a5")});
    QCOMPARE(latest(receiver)->writtenReports().first(), frame("baa08102ffffb119", 20));
}

void tst_DevicePairingForTelink::informationMaps()
{
    // Pid is the target id of the model, not the receiver's present id. The chip type is stored
    // under "ChipTypes", a different key from the "ChipType" that the command protocol reads.
    const QVariantMap h83 = {
        {QStringLiteral("DeviceName"), QStringLiteral("H83 Air")},
        {QStringLiteral("Vid"), 0x24AE},
        {QStringLiteral("Pid"), 0x1914},
        {QStringLiteral("DeviceType"), 0},
        {QStringLiteral("ConnectType"), Wireless},
        {QStringLiteral("Usage"), 0x0E},
        {QStringLiteral("ChipTypes"), 2},
    };
    QCOMPARE(InfoProbe<DevicePairingForTelink>(QStringLiteral("H83 Air"), Wireless).info(), h83);

    // Parent-only forms: the Telink one leaves the map empty, the Telink 83 one
    // fills it for an unknown (empty) model.
    QCOMPARE(InfoProbe<DevicePairingForTelink>().info(), QVariantMap());
    // The keys must be present with zero or empty values; a map without them would not compare
    // equal.
    const QVariantMap empty83 = {
        {QStringLiteral("DeviceName"), QString()}, {QStringLiteral("Vid"), 0},
        {QStringLiteral("Pid"), 0},                {QStringLiteral("DeviceType"), 0},
        {QStringLiteral("ConnectType"), QString()}, {QStringLiteral("Usage"), 0},
        {QStringLiteral("ChipTypes"), 0},
    };
    QCOMPARE(InfoProbe<DevicePairingForTelink83Mouse>().info(), empty83);

    // SetParameters rebuilds the map without a connection type.
    InfoProbe<DevicePairingForTelink> set(QStringLiteral("S67"), Wireless);
    // The object starts as an S67, and nothing of that model may survive the call. The second
    // argument, 7, does not show in the map either: the chip type stays 2.
    set.SetParameters({{QStringLiteral("DeviceRealName"), QStringLiteral("H83 Air")},
                       {QStringLiteral("WirelessPid"), 0x1008},
                       {QStringLiteral("tarPid"), 0x1914}},
                      7);
    QVariantMap withoutConnection = h83;
    withoutConnection.remove(QStringLiteral("ConnectType"));
    QCOMPARE(set.info(), withoutConnection);
}

void tst_DevicePairingForTelink::modelListsAndLookups()
{
    // The lookups take the model or id as an argument, so this mouse object can answer for
    // keyboards too.
    DevicePairingForTelink83Mouse pairing(QStringLiteral("W360 Smart"), Wireless);
    // Keyboards of chip type 2 without the AI keyboard and without the stations.
    QCOMPARE(pairing.extractTelinkKeyboardModels(),
             QStringList({"H83 Air", "S67", "TelinkKB 2.4G", "Y700diy-75", "Y700diy-75 LRV",
                          "Y700diy-87", "Y700diy-98", "Y700diy-98 LRV"}));
    // The order is part of the check: names are sorted character by character, so "W180" comes
    // before "W30 Smart".
    QCOMPARE(pairing.extractTelink83MouseModels(),
             QStringList({"F10-L", "F10-M", "J10", "W180", "W180 Silent", "W30 Smart",
                          "W360 Smart"}));

    QCOMPARE(pairing.getProductTypeByDeviceName(QStringLiteral("H83 Air")), 0xA5);
    QCOMPARE(pairing.getProductTypeByDeviceName(QStringLiteral("S67")), 0xA5);
    // Names are matched with regard to case, and a name that is not found gives 0, the same value
    // as a model without a product type.
    QCOMPARE(pairing.getProductTypeByDeviceName(QStringLiteral("h83 air")), 0);
    QCOMPARE(pairing.getDeviceNameFromDgPid(0x1914), QStringLiteral("H83 Air"));
    // Only the low 16 bits count: 0x11914 is looked up as 0x1914.
    QCOMPARE(pairing.getDeviceNameFromDgPid(0x10000 | 0x1914), QStringLiteral("H83 Air"));
    QCOMPARE(pairing.getDeviceNameFromDgPid(0x7777), QString());
    QCOMPARE(pairing.getChipTypeByDeviceName(QStringLiteral("W360 Smart")), 13);
    // An unknown model gives -1 here, while the pid lookups below give 0, so callers must test for
    // different values.
    QCOMPARE(pairing.getChipTypeByDeviceName(QStringLiteral("no such model")), -1);
    QCOMPARE(pairing.getBlePidFromDeviceName(QStringLiteral("H83 Air")), 0x19B1);
    QCOMPARE(pairing.getBlePidFromDeviceName(QStringLiteral("no such model")), 0);
    // The device's own pid is a third number beside the Bluetooth pid 0x19B1 and the receiver pid
    // 0x1914; mixing them up would send the wrong id.
    QCOMPARE(pairing.getDevicePidFromDeviceName(QStringLiteral("H83 Air")), 0x4814);
    QCOMPARE(pairing.getDgPidFromDeviceName(QStringLiteral("H83 Air")), 0x1914);
    QCOMPARE(pairing.getDgPidFromDeviceName(QStringLiteral("no such model")), 0);
    // Without an open receiver nothing can be sent.
    QVERIFY(!pairing.ChangePid(0x1914));
}

KBAY_TEST_GUILESS_MAIN(tst_DevicePairingForTelink)
#include "tst_DevicePairingForTelink.moc"
