/*
 * Runs the generic pairing procedure on its own thread against a simulated receiver and judges it
 * by the result signal, the log lines and the exact reports the receiver kept. Each case makes a
 * PairingRig, plugs in and configures a receiver, builds the pairing object with the product id to
 * start from, and starts the thread last, so that the receiver's behaviour is settled before the
 * first search. An id change moves the traffic to a successor of the receiver, which is why checks
 * after a run go through latest(). The access address rules are tested apart from this, with no
 * rig at all.
 */
#include "PairingRig.h"
#include "TestMain.h"

#include "DevicePairing.h"
#include "TestWait.h"

#include <QtTest>

#include <set>

// The generic pairing procedure and the RF access address, on a simulated
// receiver of the H83 keyboard (receiver id 0x1908, interface 1, usage 0x0E).
class tst_DevicePairing : public QObject
{
    Q_OBJECT

private slots:
    void accessAddressRules_data();
    void accessAddressRules();
    void generatedAddressesAreValid();

    void pairs_data();
    void pairs();
    void fails_data();
    void fails();
    void refusedPairingModeRetriesUntilStopped();
    void stopDuringPollingGivesNoSignal();
};

namespace {
const QString Model = QStringLiteral("H83");
constexpr quint16 ModelPid = 0x1908;

// The frames of an armed and paired receiver after `polls` polls.
QList<QByteArray> pairedFrames(quint32 address, int polls)
{
    // The address goes out low byte first: 0xB3C6991C would end the second frame as 1c 99 c6 b3.
    QList<QByteArray> frames{QByteArray::fromHex("baa081"),
                             QByteArray::fromHex("baa18f00") + littleEndian(address)};
    for (int i = 0; i < polls; ++i)
        frames.append(QByteArray::fromHex("baa7"));
    // Two closing frames follow the last poll, so one poll gives five frames in all and four polls
    // give eight.
    frames.append(QByteArray::fromHex("baa180"));
    frames.append(QByteArray::fromHex("baaca7"));
    return frames;
}
} // namespace

void tst_DevicePairing::accessAddressRules_data()
{
    QTest::addColumn<quint32>("address");
    QTest::addColumn<bool>("valid");
    QTest::newRow("advertising address") << 0x8E89BED6u << false;
    // 0xD7 differs from 0xD6 in bit 0 alone, which is too close; 0xD5 in the next row differs in
    // bits 0 and 1 and passes.
    QTest::newRow("one bit from advertising") << 0x8E89BED7u << false;
    QTest::newRow("two bits from advertising") << 0x8E89BED5u << true;
    QTest::newRow("four equal bytes") << 0x55555555u << false;
    QTest::newRow("ordinary") << 0xB3C6991Cu << true;
    // 0xC0FC holds six zeros and then six ones, which is still allowed. In the next row 0xC1FC
    // lets the last bit of 0xC1 join those ones, making seven equal bits in a row.
    QTest::newRow("run of six across bytes") << 0xB3C0FC1Cu << true;
    QTest::newRow("run of seven across bytes") << 0xB3C1FC1Cu << false;
    // The top six bits need enough changes: 111111 has none and 000001 has one, and both are
    // refused, while 0x8E above starts with 100011, has two and passes.
    QTest::newRow("top bits 111111") << 0xFDC6991Cu << false;
    QTest::newRow("top bits 000001") << 0x07C6991Cu << false;
    // 0x0C has two set bits in the low byte and is refused; 0x1C in the ordinary address has three
    // and passes. 0x80 in the next row has one set bit and also ends in seven equal bits.
    QTest::newRow("low byte 0x0C") << 0xB3C6990Cu << false;
    QTest::newRow("low byte 0x80") << 0xB3C69A80u << false;
    // Changes are counted inside the low 16 bits: 0xD55E is 1101010101011110, eleven changes. The
    // step from bit 16 (0) to bit 15 (1) must stay out of the count, or this address would reach
    // twelve and be refused like 0xD55B.
    QTest::newRow("eleven low transitions") << 0xB3C6D55Eu << true;
    QTest::newRow("twelve low transitions") << 0xB3C6D55Bu << false;
    QTest::newRow("fifteen low transitions") << 0xB3C65555u << false;
}

void tst_DevicePairing::accessAddressRules()
{
    QFETCH(quint32, address);
    QFETCH(bool, valid);
    DevicePairing pairing(Model, QStringLiteral("wireless"));
    QCOMPARE(pairing.is_valid_access_address(address), valid);
}

// A generated address the receiver's radio cannot use would pair nothing.
void tst_DevicePairing::generatedAddressesAreValid()
{
    DevicePairing pairing(Model, QStringLiteral("wireless"));
    std::set<quint32> seen;
    for (int i = 0; i < 200; ++i) {
        const quint32 address = pairing.generate_access_address();
        QVERIFY(pairing.is_valid_access_address(address));
        // The generator keeps the two lowest bits clear, which is stricter than the validity
        // check: 0x8E89BED5 passes there with bit 0 set.
        QCOMPARE(address & 0x3u, 0u);
        // Duplicates collapse in the set, so its size is the number of different addresses among
        // the 200 drawn.
        seen.insert(address);
    }
    // Seeded per call with the random device: not one address over and over.
    QVERIFY(seen.size() > 100);
}

void tst_DevicePairing::pairs_data()
{
    QTest::addColumn<int>("startPid");
    QTest::addColumn<int>("absentEnumerations");
    QTest::addColumn<int>("polls");
    QTest::newRow("no id change") << int(ModelPid) << 0 << 1;
    QTest::newRow("id change") << int(OtherPid) << 0 << 1;
    // Eleven missed enumerations is the longest absence that still pairs; fails() uses twelve for
    // the other side of the limit.
    QTest::newRow("slow re-enumeration") << int(OtherPid) << 11 << 4;
}

void tst_DevicePairing::pairs()
{
    QFETCH(int, startPid);
    QFETCH(int, absentEnumerations);
    QFETCH(int, polls);
    PairingRig rig;
    auto receiver = rig.plugReceiver(quint16(startPid), Model, 0, 0);
    receiver->setReenumerationDelay(absentEnumerations);
    receiver->joinAfterPolls(polls);
    // The rig keeps ownership of the object; the returned pointer just gives access to its members
    // for the checks below.
    DevicePairing* pairing = rig.build<DevicePairing>(Model, startPid);

    QCOMPARE(rig.runToEnd(), 1);
    QVERIFY(rig.log.contains(QStringLiteral("Pairing success!")));
    QCOMPARE(pairing->m_currentPid, int(ModelPid));

    // After an id change this is a different object from `receiver`, which keeps the reports
    // written under the old id. Without a change the whole exchange stays with one receiver.
    auto paired = receiver->latest();
    QCOMPARE(paired->productId(), ModelPid);
    const quint32 address = paired->rfAddress();
    QVERIFY(pairing->is_valid_access_address(address));
    // The address is random, so the expected frames are built from the one the receiver took. The
    // comparison is exact: one poll too many after joining would fail it.
    QCOMPARE(paired->writtenReports(), pairedFrames(address, polls));
    QVERIFY(paired->joined());
    QCOMPARE(paired->openConnections(), 0);
    if (startPid != ModelPid) {
        // Pairing mode, then the new id and the firmware's word 0x3003.
        QCOMPARE(receiver->writtenReports(),
                 hexFrames({QStringLiteral("baa081"), QStringLiteral("bacc08190330")}));
    }
}

namespace {
enum class Failure {
    NoReceiver,
    TooSlowReenumeration,
    PidChangeRefused,
    PidChangeTakenDespiteStatus,
    OpenRefusedAtPresentId,
    OpenRefused,
    TwoReceivers,
    AddressRefused,
    NeverJoins,
    PollsFail,
    UnpluggedWhilePolling,
};
}
// Lets a test column carry the enum; the macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Failure)

void tst_DevicePairing::fails_data()
{
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<QString>("logLine");
    QTest::newRow("no receiver") << Failure::NoReceiver << "getDeviceList fail 0: ";
    QTest::newRow("re-enumeration too slow")
        << Failure::TooSlowReenumeration << "getDeviceList fail: ";
    QTest::newRow("id change refused") << Failure::PidChangeRefused << "getDeviceList fail: ";
    // The receiver has left the old id although the status said otherwise, so a search at that id
    // finds nothing and logs the same line as an empty bus.
    QTest::newRow("id change taken despite status")
        << Failure::PidChangeTakenDespiteStatus << "getDeviceList fail 0: ";
    // An empty log line switches the log check off for this row; the failed result is still
    // required.
    QTest::newRow("open refused at present id") << Failure::OpenRefusedAtPresentId << QString();
    QTest::newRow("open refused") << Failure::OpenRefused << "openSingleDevice fail.";
    QTest::newRow("two receivers") << Failure::TwoReceivers << "getDeviceList fail: ";
    QTest::newRow("address refused") << Failure::AddressRefused << "setDgPaiMode fail:";
    QTest::newRow("never joins") << Failure::NeverJoins << "Pairing fail!";
    QTest::newRow("every poll fails") << Failure::PollsFail << "Pairing fail!";
    QTest::newRow("unplugged while polling")
        << Failure::UnpluggedWhilePolling << "openSingleDevice fail.";
}

void tst_DevicePairing::fails()
{
    QFETCH(Failure, failure);
    QFETCH(QString, logLine);
    PairingRig rig;
    int startPid = ModelPid;
    std::shared_ptr<SimReceiver> receiver;
    switch (failure) {
    case Failure::NoReceiver:
        startPid = OtherPid;
        break;
    case Failure::TooSlowReenumeration:
        startPid = OtherPid;
        receiver = rig.plugReceiver(OtherPid, Model, 0, 0);
        // One more than the eleven absences that pairs() tolerates.
        receiver->setReenumerationDelay(12);
        break;
    case Failure::PidChangeRefused:
        startPid = OtherPid;
        receiver = rig.plugReceiver(OtherPid, Model, 0, 0);
        receiver->setPidChangeStatus(0, false);
        break;
    case Failure::PidChangeTakenDespiteStatus:
        startPid = OtherPid;
        receiver = rig.plugReceiver(OtherPid, Model, 0, 0);
        receiver->setPidChangeStatus(0, true);
        // Even if the procedure reached the receiver at its new id, it could not end in success.
        receiver->joinAfterPolls(SimReceiver::Never);
        break;
    case Failure::OpenRefusedAtPresentId:
        startPid = OtherPid;
        receiver = rig.plugReceiver(OtherPid, Model, 0, 0);
        receiver->refuseOpen(receiver->commandPath());
        break;
    case Failure::OpenRefused:
        receiver = rig.plugReceiver(ModelPid, Model, 0, 0);
        receiver->refuseOpen(receiver->commandPath());
        break;
    case Failure::TwoReceivers:
        receiver = rig.plugReceiver(ModelPid, Model, 0, 0);
        // The twin shares vendor, product id, interface and usage and differs in its serial, so a
        // search by id matches both and must not pick one.
        rig.backend.addDevice(std::make_shared<SimReceiver>(
            PairingRig::Vendor, ModelPid, receiver->protocolInfo(), 1, 0x0E,
            QStringLiteral("RCV0002")));
        break;
    case Failure::AddressRefused:
        receiver = rig.plugReceiver(ModelPid, Model, 0, 0);
        receiver->setRfAddressStatus(0);
        break;
    case Failure::NeverJoins:
        receiver = rig.plugReceiver(ModelPid, Model, 0, 0);
        receiver->joinAfterPolls(SimReceiver::Never);
        break;
    case Failure::PollsFail:
        receiver = rig.plugReceiver(ModelPid, Model, 0, 0);
        receiver->failPollsFrom(1);
        break;
    case Failure::UnpluggedWhilePolling:
        receiver = rig.plugReceiver(ModelPid, Model, 0, 0);
        receiver->joinAfterPolls(SimReceiver::Never);
        // The receiver is gone from the second poll on, and the row expects the line of a failed
        // open instead of "Pairing fail!".
        receiver->unplugAtPoll(2);
        break;
    }
    DevicePairing* pairing = rig.build<DevicePairing>(Model, startPid);
    QSignalSpy changeFail(pairing, &DevicePairing::sigChangePidFail);

    QCOMPARE(rig.runToEnd(), 0);
    QVERIFY(!pairing->m_isRunning);
    // A refused id change also ends in the ordinary failed result, without this signal.
    QCOMPARE(changeFail.count(), 0);
    if (!logLine.isEmpty())
        QVERIFY2(rig.log.contains(logLine), qPrintable(rig.log.lines().join('\n')));

    switch (failure) {
    case Failure::PidChangeRefused:
        // Tried again in every cycle, one per failed search at the new id.
        QCOMPARE(receiver->pidChangeRequests(), 12);
        // The object must stay at the old id, because the receiver is still there and the next
        // cycle has to find it.
        QCOMPARE(pairing->m_currentPid, int(OtherPid));
        break;
    case Failure::NeverJoins: {
        // The procedure gives up after 350 unanswered polls.
        QCOMPARE(receiver->pollCount(), 350);
        // The receiver is told to leave pairing mode before the procedure gives up.
        const QList<QByteArray> written = receiver->writtenReports();
        QCOMPARE(written.mid(written.size() - 2), hexFrames({"baa180", "baaca7"}));
        QVERIFY(!receiver->inPairingMode());
        QCOMPARE(receiver->openConnections(), 0);
        break;
    }
    // Nothing can be written without an open connection, so the receiver must have seen no report.
    case Failure::OpenRefused:
        QCOMPARE(receiver->writtenReports().size(), 0);
        break;
    default:
        break;
    }
}

// The receiver never enters pairing mode: the procedure keeps asking, 100 ms
// apart, and only the creator can end it; no result goes out.
void tst_DevicePairing::refusedPairingModeRetriesUntilStopped()
{
    PairingRig rig;
    auto receiver = rig.plugReceiver(ModelPid, Model, 0, 0);
    receiver->refusePairingMode(SimReceiver::Forever);
    rig.build<DevicePairing>(Model, ModelPid);

    rig.pairing->start();
    // The fake clock makes the pauses cost no real time; the timeout guards against a procedure
    // that stops asking.
    QTRY_VERIFY_WITH_TIMEOUT(receiver->pairingModeRequests() >= 20, TestWait::Ms);
    rig.stop();
    QCOMPARE(rig.spy->count(), 0);
    // Twenty requests have nineteen pauses between them: 19 * 100 ms is 1,900,000 us.
    QVERIFY(rig.clock.waitedUs() >= 19 * 100 * 1000);
}

void tst_DevicePairing::stopDuringPollingGivesNoSignal()
{
    PairingRig rig;
    auto receiver = rig.plugReceiver(ModelPid, Model, 0, 0);
    receiver->joinAfterPolls(SimReceiver::Never);
    rig.build<DevicePairing>(Model, ModelPid);
    // Pauses of 100 ms follow each poll: held after the third.
    rig.clock.holdAt(100, 3);

    rig.pairing->start();
    QVERIFY(rig.clock.waitHeld());
    // The flag is cleared while the thread is held in its pause and before the release; in the
    // other order the thread could send a fourth poll first.
    rig.pairing->m_isRunning = false;
    rig.clock.release();
    rig.stop();
    QCOMPARE(rig.spy->count(), 0);
    QCOMPARE(receiver->pollCount(), 3);
    // The connection count is read after the object is destroyed, when no connection may be left
    // open.
    rig.pairing.reset();
    QCOMPARE(receiver->openConnections(), 0);
}

KBAY_TEST_GUILESS_MAIN(tst_DevicePairing)
#include "tst_DevicePairing.moc"
