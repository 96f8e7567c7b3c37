#include "DeviceInfoManager.h"
#include "DevicePairingForTelinkMouse.h"
#include "TelinkPairingRig.h"
#include "TestMain.h"

#include <QMutex>
#include <QRegularExpression>
#include <QtTest>

namespace {

const QString Lw760Ai = QStringLiteral("LW760AI");
constexpr quint16 Lw760AiPid = 0x181B;

DeviceModelRecord modelRecord(const QString& model)
{
    return DeviceInfoManager::getDeviceInfoTable(0).value(model);
}

// Every message of the process while a test runs, to prove what never reaches
// the log. QtTest's own handler still sees them.
class MessageRecorder
{
public:
    MessageRecorder()
    {
        s_recorder = this;
        m_previous = qInstallMessageHandler(&MessageRecorder::handle);
    }
    ~MessageRecorder()
    {
        qInstallMessageHandler(m_previous);
        s_recorder = nullptr;
    }
    QStringList messages() const
    {
        QMutexLocker lock(&m_mutex);
        return m_messages;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        {
            QMutexLocker lock(&s_recorder->m_mutex);
            s_recorder->m_messages.append(text);
        }
        s_recorder->m_previous(type, context, text);
    }

    static MessageRecorder* s_recorder;
    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_mutex;
    QStringList m_messages;
};
MessageRecorder* MessageRecorder::s_recorder = nullptr;

// What the receiver's command protocol reads in interactive mode.
QVariantMap interactiveInfo(const QString& model)
{
    return {{QStringLiteral("DeviceName"), model},
            {QStringLiteral("ConnectType"), Wireless},
            {QStringLiteral("DeviceType"), 1},
            {QStringLiteral("ChipType"), int(modelRecord(model).chipType)}};
}

// SetParameters leaves only the model name and the device type to the protocol.
QVariantMap parameterInfo(const QString& model)
{
    return {{QStringLiteral("DeviceName"), model}, {QStringLiteral("DeviceType"), 1}};
}

QVariantMap parameters(const QString& model, int currentPid, const QString& authCode)
{
    QVariantMap map = {{QStringLiteral("DeviceRealName"), model},
                       {QStringLiteral("WirelessPid"), currentPid},
                       {QStringLiteral("tarPid"), int(modelRecord(model).wirelessProductId)}};
    if (!authCode.isNull())
        map.insert(QStringLiteral("authCode"), authCode);
    return map;
}

quint32 addressOf(const QByteArray& pairingReport)
{
    quint32 address = 0;
    for (int i = 3; i >= 0; --i)
        address = (address << 8) | quint8(pairingReport.at(21 + i));
    return address;
}

QList<QByteArray> reportsStartingWith(const QList<QByteArray>& reports, const QByteArray& start)
{
    QList<QByteArray> found;
    for (const QByteArray& report : reports) {
        if (report.startsWith(start))
            found.append(report);
    }
    return found;
}

const QString PairingFailed = QStringLiteral("配对失败");
const QString Paired = QStringLiteral("[信息] 配对成功");

} // namespace

enum class CodeSetup { None, ReadBytes, IgnoresWrites, UnplugAtWrite, UnplugAtRead };
Q_DECLARE_METATYPE(CodeSetup)

enum class TelinkFailure {
    NotAtPresentId,
    PidChangeRefused,
    NoReceiverAtTarget,
    RefuseOpen,
    AddressZero,
    NeverJoins,
};
Q_DECLARE_METATYPE(TelinkFailure)

class tst_DevicePairingForTelinkMouse : public QObject
{
    Q_OBJECT

private slots:
    void interactivePairing_data();
    void interactivePairing();
    void parameterModeAuthCode_data();
    void parameterModeAuthCode();
    void failures_data();
    void failures();
    void stopDuringPollingSendsNoResult();
    void operationsWithoutReceiver();
    void modelListsAndLookups();
};

void tst_DevicePairingForTelinkMouse::interactivePairing_data()
{
    QTest::addColumn<int>("receiverPid");
    QTest::addColumn<QList<QByteArray>>("pidChange");

    QTest::newRow("receiver at the model's id") << int(Lw760AiPid) << QList<QByteArray>{};
    // Pairing mode, then command 1013 with the new id and the word 0x3003.
    QTest::newRow("receiver changes its id first")
        << 0x1111
        << QList<QByteArray>{QByteArray::fromHex("baa081"), QByteArray::fromHex("bacc1b180330")};
}

void tst_DevicePairingForTelinkMouse::interactivePairing()
{
    QFETCH(int, receiverPid);
    QFETCH(QList<QByteArray>, pidChange);

    TelinkPairingRig rig;
    auto first = rig.addReceiver(quint16(receiverPid), interactiveInfo(Lw760Ai),
                                 modelRecord(Lw760Ai).wirelessInterfaceNumber);
    first->setAuthCode("SECRET");
    DevicePairingForTelinkMouse pairing(Lw760Ai, Wireless);
    pairing.m_currentPid = receiverPid;
    pairing.setDeviceId(3);
    QSignalSpy result(&pairing, &DevicePairing::sigPairing);
    QSignalSpy posts(&pairing, &DevicePairingForTelinkMouse::postMsg);
    QVERIFY(TelinkPairingRig::runToEnd(pairing));

    QCOMPARE(results(result), QList<bool>{true});
    QCOMPARE(pairing.m_currentPid, int(Lw760AiPid));
    auto receiver = latest(first);
    if (!pidChange.isEmpty()) {
        QCOMPARE(first->writtenReports(), pidChange);
        QVERIFY(receiver != first);
    }
    QCOMPARE(int(receiver->productId()), int(Lw760AiPid));

    // Pairing mode with an address: 81 01 <slot> FF x8 C8, the address at 21.
    const QByteArray report = receiver->lastPairingModeReport();
    QCOMPARE(report.left(13), QByteArray::fromHex("baa0810103ffffffffffffffff"));
    QCOMPARE(quint8(report.at(13)), quint8(0xC8));
    QCOMPARE(report.mid(14, 7), QByteArray(7, '\0'));
    const quint32 address = addressOf(report);
    QVERIFY(pairing.is_valid_access_address(address));
    QCOMPARE(address & 3u, 0u);
    QCOMPARE(receiver->rfAddress(), address);

    // Interactive mode never touches the mouse's code.
    QCOMPARE(receiver->authCodeWrites(), 0);
    QCOMPARE(receiver->authCodeReads(), 0);
    QStringList expected = {QStringLiteral("[信息] 进入配对")};
    if (!pidChange.isEmpty())
        expected.append(QStringLiteral("[信息] 初始化成员变量与对象资源"));
    expected += {QStringLiteral("[信息] 写入rf地址"), Paired};
    QCOMPARE(texts(posts), expected);
    // Polled until joined, then told to leave pairing, which resets it.
    const QList<QByteArray> written = receiver->writtenReports();
    QCOMPARE(written.at(written.size() - 2), QByteArray::fromHex("baa180"));
    QCOMPARE(written.last(), QByteArray::fromHex("baaca7"));
    QCOMPARE(receiver->openConnections(), 0);
}

void tst_DevicePairingForTelinkMouse::parameterModeAuthCode_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("authCode");
    QTest::addColumn<CodeSetup>("setup");
    QTest::addColumn<QByteArray>("readBytes");
    QTest::addColumn<bool>("paired");
    QTest::addColumn<int>("codeReads");
    QTest::addColumn<QStringList>("codePosts");

    const QString writing = QStringLiteral("[信息] 正在向鼠标写入鉴权码");
    const QString written = QStringLiteral("[信息] 鼠标鉴权码写入成功");
    const QString writeDone = QStringLiteral("[信息] 鉴权码写入成功");
    const QString reading = QStringLiteral("[信息] 回读鼠标内部鉴权码");
    const QString readMatch = QStringLiteral("[信息] 鼠标内部鉴权码为: ");
    const QString verified = QStringLiteral("[信息] 鼠标鉴权码回读成功");
    const QString mismatch = QStringLiteral("[错误] 鼠标鉴权码读写不一致");
    const QString verifyFailed = QStringLiteral("[错误] 鼠标鉴权码回读失败");
    const QStringList readBack = {writing, written, writeDone, reading};

    QTest::newRow("AI model: code written and verified")
        << Lw760Ai << "KEY-0001" << CodeSetup::None << QByteArray() << true << 1
        << readBack + QStringList{readMatch, verified};
    QTest::newRow("only printable ASCII of the reply counts")
        << Lw760Ai << "KEY-1" << CodeSetup::ReadBytes
        << QByteArray("K\x01" "E\x7f" "Y\x80-\x1f" "1\0\0\0", 12) << true << 1
        << readBack + QStringList{readMatch, verified};
    QTest::newRow("different code read back four times")
        << Lw760Ai << "KEY-1" << CodeSetup::ReadBytes << QByteArray("KEY-2") << false << 4
        << readBack + QStringList{mismatch, verifyFailed};
    QTest::newRow("mouse keeps its old code")
        << Lw760Ai << "KEY-1" << CodeSetup::IgnoresWrites << QByteArray() << false << 4
        << readBack + QStringList{mismatch, verifyFailed};
    QTest::newRow("code longer than 12 characters cannot verify")
        << Lw760Ai << "ABCDEFGHIJKLM" << CodeSetup::None << QByteArray() << false << 4
        << readBack + QStringList{mismatch, verifyFailed};
    QTest::newRow("code write fails four times")
        << Lw760Ai << "KEY-1" << CodeSetup::UnplugAtWrite << QByteArray() << false << 0
        << QStringList{writing, QStringLiteral("[错误] 鼠标鉴权码写入失败"),
                       QStringLiteral("[错误] 鉴权码写入失败")};
    // A read that never got through is no verification, also of an empty code.
    QTest::newRow("empty code, every read fails")
        << Lw760Ai << QString() << CodeSetup::UnplugAtRead << QByteArray() << false << 1
        << readBack + QStringList{QStringLiteral("[错误] 鼠标鉴权码读取失败"), verifyFailed};
    QTest::newRow("empty code, nothing printable read back")
        << Lw760Ai << QString() << CodeSetup::None << QByteArray() << true << 1
        << readBack + QStringList{readMatch, verified};
    QTest::newRow("model without AI: no code step")
        << "LW760" << "KEY-1" << CodeSetup::None << QByteArray() << true << 0 << QStringList();
}

void tst_DevicePairingForTelinkMouse::parameterModeAuthCode()
{
    QFETCH(QString, model);
    QFETCH(QString, authCode);
    QFETCH(CodeSetup, setup);
    QFETCH(QByteArray, readBytes);
    QFETCH(bool, paired);
    QFETCH(int, codeReads);
    QFETCH(QStringList, codePosts);

    TelinkPairingRig rig;
    const DeviceModelRecord record = modelRecord(model);
    auto receiver = rig.addReceiver(record.wirelessProductId, parameterInfo(model),
                                    record.wirelessInterfaceNumber);
    receiver->setAuthCode("OLD-CODE");
    if (setup == CodeSetup::ReadBytes)
        receiver->setAuthCodeReadBytes(readBytes);
    if (setup == CodeSetup::IgnoresWrites)
        receiver->setIgnoresAuthCodeWrites(true);
    if (setup == CodeSetup::UnplugAtWrite)
        receiver->unplugAtAuthCodeReport(SimTelinkReceiver::AuthCodeReport::Write);
    if (setup == CodeSetup::UnplugAtRead)
        receiver->unplugAtAuthCodeReport(SimTelinkReceiver::AuthCodeReport::Read);

    MessageRecorder log;
    DevicePairingForTelinkMouse pairing;
    pairing.SetParameters(parameters(model, record.wirelessProductId, authCode), 0x12345678u, 5);
    QSignalSpy result(&pairing, &DevicePairing::sigPairing);
    QSignalSpy posts(&pairing, &DevicePairingForTelinkMouse::postMsg);
    QVERIFY(TelinkPairingRig::runToEnd(pairing));

    QCOMPARE(results(result), QList<bool>{paired});
    // The given address and device id, taken as they are.
    const QByteArray pairingReport = receiver->lastPairingModeReport();
    QCOMPARE(quint8(pairingReport.at(4)), quint8(5));
    QCOMPARE(addressOf(pairingReport), 0x12345678u);

    // Posts after "[信息] 写入rf地址": the code step, then the success line.
    QStringList posted = texts(posts);
    const int armed = posted.indexOf(QStringLiteral("[信息] 写入rf地址"));
    QVERIFY(armed >= 0);
    posted = posted.mid(armed + 1);
    QCOMPARE(posted, paired ? codePosts + QStringList{Paired} : codePosts);
    QCOMPARE(receiver->authCodeReads(), codeReads);

    if (codePosts.isEmpty())
        return;
    // The write report: BA A5 B4, the code's first 12 Latin-1 bytes, zeros to 33.
    const QList<QByteArray> writes =
        reportsStartingWith(receiver->writtenReports(), QByteArray::fromHex("baa5b4"));
    QVERIFY(!writes.isEmpty());
    QByteArray expectedWrite = QByteArray::fromHex("baa5b4") + authCode.toLatin1().left(12);
    expectedWrite.append(QByteArray(33 - expectedWrite.size(), '\0'));
    QCOMPARE(writes.first(), expectedWrite);
    for (const QByteArray& read :
         reportsStartingWith(receiver->writtenReports(), QByteArray::fromHex("baa5b5")))
        QCOMPARE(read, frame("baa5b5", 33));
    if (setup == CodeSetup::None && paired)
        QCOMPARE(receiver->authCode(), expectedWrite.mid(3, 12));

    // The code is the mouse's secret: neither the log nor the posts carry it.
    if (!authCode.isEmpty()) {
        for (const QString& line : log.messages() + texts(posts))
            QVERIFY2(!line.contains(authCode), qPrintable(line));
    }
}

void tst_DevicePairingForTelinkMouse::failures_data()
{
    QTest::addColumn<TelinkFailure>("failure");
    QTest::addColumn<QString>("debugLine");
    QTest::addColumn<QString>("lastPost");

    QTest::newRow("receiver missing at its present id")
        << TelinkFailure::NotAtPresentId << "^getDeviceList fail 0:  m_vid: 9390  m_pid: 6171 m_iface: 5$"
        << PairingFailed;
    QTest::newRow("receiver refuses the id change")
        << TelinkFailure::PidChangeRefused << QString() << QStringLiteral("修改pid失败");
    QTest::newRow("12 misses at the target id")
        << TelinkFailure::NoReceiverAtTarget
        << "^getDeviceList fail:  m_vid: 9390  m_pid: 6171 m_iface: 5$"
        << PairingFailed;
    QTest::newRow("5th failed open") << TelinkFailure::RefuseOpen << "^openSingleDevice fail\\. "
                                     << PairingFailedError;
    QTest::newRow("given access address 0") << TelinkFailure::AddressZero << "^setDgPaiMode fail: 0$"
                                            << PairingFailedError;
    QTest::newRow("350 polls without the mouse") << TelinkFailure::NeverJoins << "^Pairing fail!$"
                                                 << PairingFailed;
}

void tst_DevicePairingForTelinkMouse::failures()
{
    QFETCH(TelinkFailure, failure);
    QFETCH(QString, debugLine);
    QFETCH(QString, lastPost);

    TelinkPairingRig rig;
    const int iface = modelRecord(Lw760Ai).wirelessInterfaceNumber;
    const bool change = failure == TelinkFailure::NotAtPresentId || failure == TelinkFailure::PidChangeRefused;
    std::shared_ptr<SimTelinkReceiver> receiver;
    if (failure == TelinkFailure::PidChangeRefused) {
        receiver = rig.addReceiver(0x1111, interactiveInfo(Lw760Ai), iface);
        receiver->setPidChangeStatus(SimReceiver::StatusRefused, false);
    } else if (failure == TelinkFailure::AddressZero) {
        receiver = rig.addReceiver(Lw760AiPid, parameterInfo(Lw760Ai), iface);
    } else if (failure != TelinkFailure::NotAtPresentId && failure != TelinkFailure::NoReceiverAtTarget) {
        receiver = rig.addReceiver(Lw760AiPid, interactiveInfo(Lw760Ai), iface);
    }
    if (failure == TelinkFailure::RefuseOpen)
        receiver->refuseOpen(receiver->commandPath());
    if (failure == TelinkFailure::NeverJoins)
        receiver->joinAfterPolls(SimReceiver::Never);

    DevicePairingForTelinkMouse pairing(Lw760Ai, Wireless);
    pairing.m_currentPid = change ? 0x1111 : Lw760AiPid;
    // SetParameters turns an interactively built object into parameter mode.
    if (failure == TelinkFailure::AddressZero)
        pairing.SetParameters(parameters(Lw760Ai, Lw760AiPid, QStringLiteral("KEY-1")), 0, 1);
    if (!debugLine.isEmpty())
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(debugLine));
    QSignalSpy result(&pairing, &DevicePairing::sigPairing);
    QSignalSpy posts(&pairing, &DevicePairingForTelinkMouse::postMsg);
    QVERIFY(TelinkPairingRig::runToEnd(pairing));

    QCOMPARE(results(result), QList<bool>{false});
    QCOMPARE(texts(posts).last(), lastPost);
    QVERIFY(!pairing.m_isRunning);
    if (failure == TelinkFailure::NoReceiverAtTarget)
        // Each miss pauses twice 200 ms; the 12th ends the procedure.
        QCOMPARE(rig.clock.waitedUs(), qint64(12 * 400) * 1000);
    if (failure == TelinkFailure::AddressZero)
        QCOMPARE(receiver->pairingModeRequests(), 0);
    if (failure == TelinkFailure::NeverJoins) {
        QCOMPARE(receiver->pollCount(), 350);
        QVERIFY(receiver->writtenReports().contains(QByteArray::fromHex("baa180")));
    }
}

// The GUI stops a pairing by clearing the running flag: the procedure ends at
// the next pass without a result.
void tst_DevicePairingForTelinkMouse::stopDuringPollingSendsNoResult()
{
    TelinkPairingRig rig;
    auto receiver = rig.addReceiver(Lw760AiPid, interactiveInfo(Lw760Ai),
                                    modelRecord(Lw760Ai).wirelessInterfaceNumber);
    receiver->joinAfterPolls(SimReceiver::Never);
    DevicePairingForTelinkMouse pairing(Lw760Ai, Wireless);
    pairing.m_currentPid = Lw760AiPid;
    int pauses = 0;
    rig.clock.onSleep = [&](int ms) {
        if (ms == 100 && ++pauses == 3)
            pairing.m_isRunning = false;
    };
    QSignalSpy result(&pairing, &DevicePairing::sigPairing);
    QVERIFY(TelinkPairingRig::runToEnd(pairing));
    QCOMPARE(result.count(), 0);
    QCOMPARE(receiver->pollCount(), 2);
}

void tst_DevicePairingForTelinkMouse::operationsWithoutReceiver()
{
    DevicePairingForTelinkMouse pairing(Lw760Ai, Wireless);
    QSignalSpy posts(&pairing, &DevicePairingForTelinkMouse::postMsg);
    QVERIFY(!pairing.writeAuthCodeToMouse(QStringLiteral("KEY-1")));
    QCOMPARE(pairing.readAuthCodeToMouse(), QString());
    QVERIFY(!pairing.changePid(0x181B));
    QCOMPARE(pairing.getDongleRF(1, 2), 0);
    QCOMPARE(posts.count(), 0);
}

void tst_DevicePairingForTelinkMouse::modelListsAndLookups()
{
    DevicePairingForTelinkMouse pairing;
    QCOMPARE(pairing.extractTelinkMouseModels(),
             QStringList({"LW550", "LW560", "LW750", "LW760", "LW760 Infinity", "LW760 Mini",
                          "LW760AI", "TelinkMS 2.4G"}));
    QCOMPARE(pairing.getChipTypeByDeviceName(QStringLiteral("LW760 NL")), 10);
    QCOMPARE(pairing.getChipTypeByDeviceName(QStringLiteral("no such model")), -1);
    QCOMPARE(pairing.getDgPidFromDeviceName(Lw760Ai), 0x181B);
    QCOMPARE(pairing.getDgPidFromDeviceName(QStringLiteral("no such model")), 0);
    QCOMPARE(pairing.getDevicePidFromDeviceName(QStringLiteral("TelinkMS 2.4G")), 0);
    QCOMPARE(pairing.getDevicePidFromDeviceName(Lw760Ai), 0x4516);
}

KBAY_TEST_GUILESS_MAIN(tst_DevicePairingForTelinkMouse)
#include "tst_DevicePairingForTelinkMouse.moc"
