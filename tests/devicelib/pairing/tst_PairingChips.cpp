#include "PairingRig.h"
#include "TestMain.h"

#include "DevicePairingForCh585.h"
#include "DevicePairingForNordicL15.h"
#include "DevicePairingNearLink.h"

#include <QtTest>

// The chip-family pairing procedures on simulated receivers.
class tst_PairingChips : public QObject
{
    Q_OBJECT

private slots:
    void nearLink_data();
    void nearLink();
    void nordicL15_data();
    void nordicL15();
    void ch585_data();
    void ch585();
};

namespace {
// NearLink mouse: receiver 0x186B, chip type 4.
const QString NearLinkModel = QStringLiteral("KX7ULTRA NL");
constexpr quint16 NearLinkPid = 0x186B;
// Nordic L15 mouse: receiver 0x1412, chip type 6 (report id 6).
const QString NordicModel = QStringLiteral("KX3");
constexpr quint16 NordicPid = 0x1412;

QList<QByteArray> tail(const QList<QByteArray>& frames, int count)
{
    return frames.mid(frames.size() - count);
}

QByteArray padded(const QByteArray& frame, int length)
{
    return frame + QByteArray(length - frame.size(), '\0');
}
} // namespace

void tst_PairingChips::nearLink_data()
{
    QTest::addColumn<int>("currentPid");
    QTest::addColumn<int>("refusals");
    QTest::addColumn<int>("joinPolls");
    QTest::addColumn<int>("stateStatus");
    QTest::addColumn<int>("unplugAtPoll");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("logLine");
    const int never = SimReceiver::Never;
    QTest::newRow("paired") << int(NearLinkPid) << 0 << 1 << 1 << never << 1 << QString();
    QTest::newRow("present id ignored") << int(OtherPid) << 0 << 1 << 1 << never << 1 << QString();
    QTest::newRow("refused twice") << int(NearLinkPid) << 2 << 3 << 1 << never << 1 << QString();
    QTest::newRow("refused three times")
        << int(NearLinkPid) << 3 << 1 << 1 << never << 0 << "setDgPaiMode fail:";
    QTest::newRow("status byte 0") << int(NearLinkPid) << 0 << 1 << 0 << never << 1 << QString();
    QTest::newRow("poll exchange fails")
        << int(NearLinkPid) << 0 << never << 1 << 2 << 0 << QString();
    QTest::newRow("never pairs")
        << int(NearLinkPid) << 0 << never << 1 << never << 0 << "Pairing fail!";
}

void tst_PairingChips::nearLink()
{
    QFETCH(int, currentPid);
    QFETCH(int, refusals);
    QFETCH(int, joinPolls);
    QFETCH(int, stateStatus);
    QFETCH(int, unplugAtPoll);
    QFETCH(int, result);
    QFETCH(QString, logLine);
    PairingRig rig;
    auto receiver = rig.plugReceiver(NearLinkPid, NearLinkModel, 1, 4);
    receiver->refusePairingMode(refusals);
    receiver->joinAfterPolls(joinPolls);
    receiver->setPairStateStatus(quint8(stateStatus));
    receiver->unplugAtPoll(unplugAtPoll);
    rig.build<DevicePairingNearLink>(NearLinkModel, currentPid);

    QCOMPARE(rig.runToEnd(), result);
    if (!logLine.isEmpty())
        QVERIFY2(rig.log.contains(logLine), qPrintable(rig.log.lines().join('\n')));
    // The poll's own outcomes are not logged.
    if (logLine != QLatin1String("Pairing fail!"))
        QVERIFY(!rig.log.contains(QStringLiteral("Pairing fail!")));
    QCOMPARE(receiver->pidChangeRequests(), 0);
    QCOMPARE(receiver->openConnections(), 0);
    const QList<QByteArray> written = receiver->writtenReports();

    if (refusals >= 3) {
        QCOMPARE(receiver->pairingModeRequests(), 3);
        QCOMPARE(written, hexFrames({"baa081", "baa081", "baa081"}));
    } else if (result == 1) {
        QCOMPARE(receiver->pairingModeRequests(), refusals + 1);
        QList<QByteArray> expected;
        for (int i = 0; i <= refusals; ++i)
            expected.append(QByteArray::fromHex("baa081"));
        for (int i = 0; i < joinPolls; ++i)
            expected.append(QByteArray::fromHex("baa101"));
        expected += hexFrames({"baa180", "baaca7"});
        QCOMPARE(written, expected);
    } else if (logLine == QLatin1String("Pairing fail!")) {
        QCOMPARE(receiver->pollCount(), 350);
        // Still open at the time-out: told to leave pairing mode.
        QCOMPARE(tail(written, 2), hexFrames({"baa180", "baaca7"}));
    } else {
        // The failed poll ends it at once, without a further command.
        QCOMPARE(receiver->pollCount(), unplugAtPoll);
        QCOMPARE(written.last(), QByteArray::fromHex("baa101"));
    }
}

void tst_PairingChips::nordicL15_data()
{
    QTest::addColumn<int>("currentPid");
    QTest::addColumn<int>("joinPolls");
    QTest::addColumn<bool>("keepsAddress");
    QTest::addColumn<int>("addressStatus");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("logLine");
    QTest::newRow("paired") << int(NordicPid) << 1 << true << 1 << 1 << "write rfAddress:";
    QTest::newRow("paired after id change")
        << int(OtherPid) << 5 << true << 1 << 1 << "write rfAddress:";
    QTest::newRow("address not taken") << int(NordicPid) << 1 << false << 1 << 0 << QString();
    QTest::newRow("address refused")
        << int(NordicPid) << 1 << true << 0 << 0 << "setDgPaiMode fail:";
    QTest::newRow("never leaves pairing mode")
        << int(NordicPid) << int(SimReceiver::Never) << true << 1 << 0 << "Pairing fail!";
}

void tst_PairingChips::nordicL15()
{
    QFETCH(int, currentPid);
    QFETCH(int, joinPolls);
    QFETCH(bool, keepsAddress);
    QFETCH(int, addressStatus);
    QFETCH(int, result);
    QFETCH(QString, logLine);
    PairingRig rig;
    auto receiver = rig.plugReceiver(quint16(currentPid), NordicModel, 1, 6);
    receiver->setRfAddressLayout(SimReceiver::RfAddressLayout::Plain);
    receiver->joinAfterPolls(joinPolls);
    receiver->setKeepsRfAddress(keepsAddress);
    receiver->setRfAddressStatus(quint8(addressStatus));
    DevicePairing* pairing = rig.build<DevicePairingForNordicL15>(NordicModel, currentPid);

    QCOMPARE(rig.runToEnd(), result);
    if (!logLine.isEmpty())
        QVERIFY2(rig.log.contains(logLine), qPrintable(rig.log.lines().join('\n')));
    QCOMPARE(pairing->m_currentPid, int(NordicPid));

    auto paired = receiver->latest();
    QCOMPARE(paired->productId(), NordicPid);
    QCOMPARE(paired->openConnections(), 0);
    const QList<QByteArray> written = paired->writtenReports();
    if (currentPid != NordicPid) {
        // The id goes to the receiver's three id places, then a reset applies it.
        QCOMPARE(receiver->writtenReports(),
                 hexFrames({"06a0850000000000000000", "06a3a5040400000012140000",
                            "06a3a5041400000012140000", "06a3a5041800000012140000",
                            "06aca7"}));
    }
    if (result == 1) {
        QList<QByteArray> expected{QByteArray::fromHex("06a081"),
                                   QByteArray::fromHex("06a18f") + littleEndian(paired->rfAddress())};
        for (int i = 0; i < joinPolls; ++i)
            expected.append(QByteArray::fromHex("06a7"));
        // The address is read back from receiver memory 0x20.
        expected.append(QByteArray::fromHex("06a3a40820000000"));
        QCOMPARE(written, expected);
        QVERIFY(pairing->is_valid_access_address(paired->rfAddress()));
    } else if (logLine == QLatin1String("Pairing fail!")) {
        QCOMPARE(paired->pollCount(), 350);
        QCOMPARE(tail(written, 2), hexFrames({"06a180", "06aca7"}));
    } else if (!keepsAddress) {
        QCOMPARE(written.last(), QByteArray::fromHex("06a3a40820000000"));
    }
}

void tst_PairingChips::ch585_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("deviceType");
    QTest::addColumn<int>("pairedState");
    QTest::addColumn<int>("refusals");
    QTest::addColumn<int>("addressStatus");
    QTest::addColumn<int>("unplugAtPoll");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("logLine");
    const int never = SimReceiver::Never;
    const QString keyboard = QStringLiteral("H83");
    const QString mouse = QStringLiteral("KX9Air HSDM");
    QTest::newRow("keyboard") << keyboard << 0 << 2 << 0 << 1 << never << 1 << "Pairing success!";
    QTest::newRow("mouse") << mouse << 1 << 1 << 0 << 1 << never << 1 << "Pairing success!";
    QTest::newRow("keyboard, mouse state")
        << keyboard << 0 << 1 << 0 << 1 << never << 0 << "getDgTelinkPaiMode fail!";
    QTest::newRow("pairing mode refused")
        << keyboard << 0 << 2 << 1 << 1 << never << 0 << "setDgPaiMode fail!";
    QTest::newRow("address refused")
        << keyboard << 0 << 2 << 0 << 0 << never << 0 << "updateDgCh585RFAddress fail!";
    QTest::newRow("state exchange fails")
        << keyboard << 0 << 2 << 0 << 1 << 3 << 0 << "getDgTelinkPaiMode fail!";
}

void tst_PairingChips::ch585()
{
    QFETCH(QString, model);
    QFETCH(int, deviceType);
    QFETCH(int, pairedState);
    QFETCH(int, refusals);
    QFETCH(int, addressStatus);
    QFETCH(int, unplugAtPoll);
    QFETCH(int, result);
    QFETCH(QString, logLine);
    PairingRig rig;
    const quint16 pid = model == QLatin1String("H83") ? 0x1908 : 0x1200;
    auto receiver = rig.plugReceiver(pid, model, deviceType, 0);
    receiver->setRfAddressLayout(SimReceiver::RfAddressLayout::Plain);
    receiver->setPairedState(quint8(pairedState));
    receiver->refusePairingMode(refusals);
    receiver->setRfAddressStatus(quint8(addressStatus));
    receiver->unplugAtPoll(unplugAtPoll);
    if (unplugAtPoll > 0)
        receiver->joinAfterPolls(SimReceiver::Never);
    rig.build<DevicePairingForCh585>(model, pid);

    QCOMPARE(rig.runToEnd(), result);
    QVERIFY2(rig.log.contains(logLine), qPrintable(rig.log.lines().join('\n')));
    QCOMPARE(receiver->openConnections(), 0);
    const QList<QByteArray> written = receiver->writtenReports();
    const QByteArray poll = padded(QByteArray::fromHex("baa101"), 20);
    if (result == 1) {
        QCOMPARE(written,
                 QList<QByteArray>({QByteArray::fromHex("baa081"),
                                    QByteArray::fromHex("baa18f") + littleEndian(receiver->rfAddress())
                                        + QByteArray(2, '\0'),
                                    poll, padded(QByteArray::fromHex("baa184"), 20),
                                    QByteArray::fromHex("baaca7")}));
    } else if (logLine == QLatin1String("getDgTelinkPaiMode fail!") && unplugAtPoll < 0) {
        // A good reply with the wrong state: all 1000 queries.
        QCOMPARE(receiver->pollCount(), 1000);
    } else if (unplugAtPoll > 0) {
        QCOMPARE(receiver->pollCount(), unplugAtPoll);
    } else {
        QCOMPARE(receiver->pollCount(), 0);
    }
}

KBAY_TEST_GUILESS_MAIN(tst_PairingChips)
#include "tst_PairingChips.moc"
