#include "ProtocolRig.h"
#include "TestMain.h"
#include "TestWait.h"

#include <QSemaphore>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <cstring>
#include <future>

namespace {

constexpr int BusyPauseUs = 2000;

// Runs `exchange` on a thread of its own while the fake clock moves on, so that
// a wait that no reply ends reaches its deadline without the test sleeping it out.
template <typename Exchange>
bool runUntilDeadline(FakeClock& clock, Exchange exchange)
{
    auto result = std::async(std::launch::async, exchange);
    while (result.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
        clock.advanceUs(100000);
    return result.get();
}

QByteArray reply(const char* hex)
{
    return hexFrame(hex, SimDevice::ReportSize);
}

// A fake clock that counts its readings: a reply wait reads the time once per
// round, after it has looked for its answer.
class ReadCountingClock : public FakeClock
{
public:
    qint64 elapsedNs() const override
    {
        m_reads.release();
        return FakeClock::elapsedNs();
    }
    // Forgets the readings so far.
    void forgetReads() const { m_reads.tryAcquire(m_reads.available()); }
    // Waits for the next reading.
    bool waitForRead() const { return m_reads.tryAcquire(1, TestWait::Ms); }

private:
    mutable QSemaphore m_reads;
};

} // namespace

class tst_CommandExchange : public QObject
{
    Q_OBJECT
private slots:
    // Report id, reply length, prefix and command delay follow chip, connection
    // and model; each exchange waits the delay before the write and before the read.
    void parameters_data();
    void parameters();
    // A reply is read with the chip's reply length, no more.
    void replyLength_data();
    void replyLength();
    // The transport retries while the device answers busy; a device that stays
    // busy leaves status 2 for the command and counts a failure.
    void busyRetries_data();
    void busyRetries();
    // Six failures in a row raise emitFailNumber once; a success resets the count.
    void failureCounter_data();
    void failureCounter();
    void transferFailures();
    void sendOnlyReportsTheWrite();
    // Chip type 12 answers on the command collection and its status never counts.
    void commandCollectionReplies();
    void checksum_data();
    void checksum();
    // Asynchronous exchanges through the listen loop.
    void longReplyAssembled();
    void longReplyOverflowFails();
    void longReplyAckRefused();
    void longReplyTimeout();
    void framedReply_data();
    void framedReply();
    void framedDeviceLostFails();
    void framedTimeout();
    void framedSpuriousWakeIsNoReply();
    void framedTooLongRefused();
    // The battery read by interrupt and a framed exchange on one device from two
    // threads: both take the exchange lock before the reply mutex, so neither
    // blocks the other for good.
    void lockOrderTwoThreads();
    void bleMessageSkipsOtherNotifications();
    // The collections of one interface share one input stream. A key press
    // that arrives between command and reply is not taken as the reply, and the
    // reply does not reach the device object as a report of its own: on a chip
    // that answers on the command collection, and on one whose replies are
    // fetched by get-input-report.
    void sharedStreamOnTheCommandCollection();
    void sharedStreamWithFetchedReplies();
    // A device that never answers: the fetch times out and the exchange fails.
    void unansweredCommandFails();
    // The headset leaves some commands unanswered by design: its timed read
    // still completes, nothing counts toward the six failures.
    void unansweredHeadsetCommandsComplete();
    // A timed read that ends without a report completes the transfer too; the
    // status test then sees the buffer as it was.
    void timedReadWithoutReportCompletes();
};

namespace {

// The reports the listen loop hands to the device object.
class DeviceMessages
{
public:
    explicit DeviceMessages(UHid* hid)
    {
        QObject::connect(hid, &Passage::emitRecvCmd, hid, [this](QByteArray report) {
            QMutexLocker lock(&m_mutex);
            m_reports.append(report.left(2).toHex());
        }, Qt::DirectConnection);
    }
    QList<QByteArray> reports() const
    {
        QMutexLocker lock(&m_mutex);
        return m_reports;
    }

private:
    mutable QMutex m_mutex;
    QList<QByteArray> m_reports;
};

} // namespace

void tst_CommandExchange::parameters_data()
{
    QTest::addColumn<DeviceSpec>("spec");
    QTest::addColumn<int>("reportId");
    QTest::addColumn<int>("replyLength");
    QTest::addColumn<int>("prefix");
    QTest::addColumn<int>("delayMs");

    for (int chip : {3, 6, 11, 15, 17, 187})
        QTest::addRow("wired chip %d", chip) << DeviceSpec{"wired", "M100", 1, chip} << 6 << 33 << 0xFF << 1;
    QTest::newRow("wired chip 8") << DeviceSpec{"wired", "M100", 1, 8} << 6 << 64 << 0xFF << 1;
    QTest::newRow("wired chip 12") << DeviceSpec{"wired", "M100", 1, 12} << 0x55 << 64 << 0xFF << 1;
    QTest::newRow("wired station type 5, chip 12") << DeviceSpec{"wired", "S2", 5, 12} << 0x55 << 64 << 0xA5 << 1;
    QTest::newRow("wired station type 6") << DeviceSpec{"wired", "S3", 6, 3} << 6 << 33 << 0xA5 << 1;
    QTest::newRow("wired chip 18") << DeviceSpec{"wired", "M100", 1, 18} << 4 << 64 << 0xFF << 1;
    QTest::newRow("wired unlisted chip") << DeviceSpec{"wired", "M100", 1, 99} << 0xBA << 32 << 0xFF << 1;
    QTest::newRow("wired chip 2") << DeviceSpec{"wired", "K1", 0, 2} << 0xBA << 32 << 0xFF << 2;
    QTest::newRow("wired LW760 NL") << DeviceSpec{"wired", "LW760 NL", 1, 2} << 0xBA << 32 << 0xFF << 10;
    QTest::newRow("wireless ordinary") << DeviceSpec{"wireless", "M100", 1, 3} << 6 << 33 << 0xA5 << 5;
    QTest::newRow("wireless LW760 NL") << DeviceSpec{"wireless", "LW760 NL", 1, 3} << 6 << 33 << 0xF7 << 50;
    QTest::newRow("wireless LW760 NL chip 7") << DeviceSpec{"wireless", "LW760 NL", 1, 7} << 0xBA << 32 << 0xF7 << 110;
    QTest::newRow("wireless chip 2") << DeviceSpec{"wireless", "K1", 0, 2} << 0xBA << 32 << 0xA5 << 10;
    QTest::newRow("wireless chip 13") << DeviceSpec{"wireless", "M100", 1, 13} << 0xBA << 32 << 0xA5 << 30;
    QTest::newRow("wireless chip 4") << DeviceSpec{"wireless", "M100", 1, 4} << 0xBA << 32 << 0xA5 << 60;
    QTest::newRow("wireless chip 8") << DeviceSpec{"wireless", "M100", 1, 8} << 6 << 64 << 0xA5 << 10;
    QTest::newRow("wireless keyboard chip 0") << DeviceSpec{"wireless", "K2", 0, 0} << 0xBA << 32 << 0xA5 << 5;
    QTest::newRow("wireless mouse chip 0") << DeviceSpec{"wireless", "M100", 1, 0} << 0xBA << 32 << 0xA5 << 80;
    QTest::newRow("ble chip 12") << DeviceSpec{"ble", "M100", 1, 12} << 8 << 21 << 0xA6 << 5;
    QTest::newRow("ble AIKeyboard") << DeviceSpec{"ble", "AIKeyboard", 0, 3} << 6 << 21 << 0x00 << 5;
    QTest::newRow("unknown connection") << DeviceSpec{"serial", "M100", 1, 3} << 6 << 33 << 0xFF << 1;
}

void tst_CommandExchange::parameters()
{
    QFETCH(DeviceSpec, spec);
    QFETCH(int, reportId);
    QFETCH(int, replyLength);
    QFETCH(int, prefix);
    QFETCH(int, delayMs);

    ProtocolRig rig(spec);
    BaseProtocol& protocol = *rig.protocol;
    QCOMPARE(int(protocol.reportId()), reportId);
    QCOMPARE(int(protocol.replyBytes()), replyLength);
    QCOMPARE(int(protocol.headerPrefix()), prefix);
    QCOMPARE(protocol.commandDelayMs(), delayMs);

    // Over Bluetooth LE even this chip's replies are fetched like input reports.
    const bool onCommandCollection = spec.chipType == 12 && spec.connectType != QLatin1String("ble");
    if (onCommandCollection)
        rig.device->setReplyCollection(rig.device->commandPath());
    // A reply read on the command collection begins with its report id, not a
    // status, so the command cannot report success that way.
    QCOMPARE(protocol.resetDevice(), !onCommandCollection);
    QCOMPARE(rig.written().size(), 1);
    QCOMPARE(rig.clock.waitedUs(), qint64(2 * delayMs * 1000));
}

void tst_CommandExchange::replyLength_data()
{
    QTest::addColumn<DeviceSpec>("spec");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("firstByte");
    QTest::newRow("chip 3") << DeviceSpec{"wired", "M100", 1, 3} << 33 << 1;
    QTest::newRow("chip 8") << DeviceSpec{"wired", "M100", 1, 8} << 64 << 1;
    QTest::newRow("unlisted chip") << DeviceSpec{"wired", "M100", 1, 99} << 32 << 1;
    // An input report on the command collection: its report id comes first.
    QTest::newRow("chip 12") << DeviceSpec{"wired", "M100", 1, 12} << 64 << 0x55;
    QTest::newRow("ble") << DeviceSpec{"ble", "M100", 1, 3} << 21 << 1;
}

void tst_CommandExchange::replyLength()
{
    QFETCH(DeviceSpec, spec);
    QFETCH(int, length);
    QFETCH(int, firstByte);
    ProtocolRig rig(spec);
    if (spec.chipType == 12)
        rig.device->setReplyCollection(rig.device->commandPath());
    QByteArray answer(SimDevice::ReportSize, char(0x11));
    answer[0] = 1;
    rig.device->scriptReplies(rig.protocol->commandHeader(2007), {answer});

    uint8_t frame[BaseProtocol::FrameSize] = {};
    const QByteArray header = rig.protocol->commandHeader(2007);
    std::memcpy(frame, header.constData(), std::size_t(header.size()));
    uint8_t buffer[BaseProtocol::BufferSize];
    std::memset(buffer, 0xEE, sizeof buffer);
    QVERIFY(rig.protocol->sendAndReceive(buffer, frame, uint8_t(header.size()), true));
    QCOMPARE(int(buffer[0]), firstByte);
    QCOMPARE(int(buffer[length - 1]), 0x11);
    QCOMPARE(int(buffer[length]), 0xEE);
}

void tst_CommandExchange::busyRetries_data()
{
    QTest::addColumn<int>("busy");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("failures");
    QTest::newRow("answers at once") << 0 << 1 << 0;
    QTest::newRow("busy three times") << 3 << 1 << 0;
    QTest::newRow("busy until the last retry") << 249 << 1 << 0;
    QTest::newRow("stays busy") << 250 << 2 << 1;
}

void tst_CommandExchange::busyRetries()
{
    QFETCH(int, busy);
    QFETCH(int, status);
    QFETCH(int, failures);
    ProtocolRig rig;
    rig.device->scriptBusy(busy);
    uint8_t frame[BaseProtocol::FrameSize] = {0x06, 0xFF, 0xA7};
    uint8_t buffer[BaseProtocol::BufferSize] = {};
    QVERIFY(rig.protocol->sendAndReceive(buffer, frame, 3, true));
    QCOMPARE(int(buffer[0]), status);
    QCOMPARE(rig.protocol->failNumber(), failures);
    // The transport pauses after every busy answer, the last one included.
    const qint64 pauses = std::min(busy, UHid::BusyRetries);
    QCOMPARE(rig.clock.waitedUs(), 2 * 1000 + pauses * BusyPauseUs);
}

void tst_CommandExchange::failureCounter_data()
{
    QTest::addColumn<QString>("connectType");
    QTest::addColumn<QString>("statuses");
    QTest::addColumn<QList<int>>("emitted");
    QTest::addColumn<int>("countAfter");

    QTest::newRow("five failures, then success") << "wired" << "000001" << QList<int>{} << 0;
    QTest::newRow("six failures wired") << "wired" << "000000" << QList<int>{-1} << 0;
    QTest::newRow("six failures ble") << "ble" << "000000" << QList<int>{-1} << 0;
    QTest::newRow("six failures wireless") << "wireless" << "000000" << QList<int>{6} << 0;
    QTest::newRow("seventh starts a new count") << "wired" << "0000000" << QList<int>{-1} << 1;
    QTest::newRow("twelve in a row") << "wireless" << "000000000000" << QList<int>{6, 6} << 0;
    QTest::newRow("a success in between") << "wired" << "00000100000" << QList<int>{} << 5;
    QTest::newRow("busy counts as failure") << "wired" << "222222" << QList<int>{-1} << 0;
}

void tst_CommandExchange::failureCounter()
{
    QFETCH(QString, connectType);
    QFETCH(QString, statuses);
    QFETCH(QList<int>, emitted);
    QFETCH(int, countAfter);

    ProtocolRig rig(DeviceSpec{connectType, "M100", 1, 3});
    QSignalSpy spy(rig.protocol.get(), &BaseProtocol::emitFailNumber);
    for (QChar status : statuses) {
        // A busy answer stays until the device is done: every retry, and the
        // next command's fetch of the answer it owes, read busy too.
        rig.device->setDefaultStatus(quint8(status.digitValue()));
        QVERIFY(rig.protocol->resetDevice() == (status == '1'));
    }
    QList<int> actual;
    for (const QList<QVariant>& arguments : spy)
        actual.append(arguments.at(0).toInt());
    QCOMPARE(actual, emitted);
    QCOMPARE(rig.protocol->failNumber(), countAfter);
}

void tst_CommandExchange::transferFailures()
{
    ProtocolRig rig;
    QSignalSpy spy(rig.protocol.get(), &BaseProtocol::emitFailNumber);
    rig.device->unplug();
    uint8_t frame[BaseProtocol::FrameSize] = {0x06, 0xFF, 0xA7};
    uint8_t buffer[BaseProtocol::BufferSize] = {};
    for (int i = 0; i < 5; ++i)
        QVERIFY(!rig.protocol->sendAndReceive(buffer, frame, 3, true));
    QCOMPARE(spy.count(), 0);
    QCOMPARE(rig.protocol->failNumber(), 5);
    QVERIFY(!rig.protocol->sendAndReceiveDelay(buffer, frame, 3, 7, true));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), -1);
    // A frame longer than 64 bytes is refused before any transfer.
    rig.device->plugIn();
    uint8_t large[BaseProtocol::BufferSize + 1] = {0x06};
    QVERIFY(!rig.protocol->writeCommand(large, BaseProtocol::FrameSize + 1));
    QVERIFY(rig.protocol->writeCommand(large, BaseProtocol::FrameSize));
}

void tst_CommandExchange::sendOnlyReportsTheWrite()
{
    ProtocolRig rig;
    uint8_t frame[BaseProtocol::FrameSize] = {0x06, 0xFF, 0xA7};
    QVERIFY(rig.protocol->sendOnly(nullptr, frame, 3, false));
    QCOMPARE(rig.written(), QList<QByteArray>{hexFrame("06FFA7")});
    QCOMPARE(rig.clock.waitedUs(), qint64(1000));
    rig.device->unplug();
    QVERIFY(!rig.protocol->sendOnly(nullptr, frame, 3, false));
    QCOMPARE(rig.protocol->failNumber(), 0);
}

void tst_CommandExchange::commandCollectionReplies()
{
    ProtocolRig rig(DeviceSpec{"wired", "M100", 1, 12});
    rig.device->setReplyCollection(rig.device->commandPath());
    rig.device->setDefaultStatus(0);
    uint8_t frame[BaseProtocol::FrameSize] = {0x55, 0xFF, 0xA7};
    uint8_t buffer[BaseProtocol::BufferSize] = {};
    for (int i = 0; i < 6; ++i)
        QVERIFY(rig.protocol->sendAndReceive(buffer, frame, 3, true));
    // The refusal (status 0) does not show: byte 0 is the report's id.
    QCOMPARE(int(buffer[0]), 0x55);
    QCOMPARE(int(buffer[1]), 0xFF);
    QCOMPARE(rig.protocol->failNumber(), 0);
    // The variant with its own delay has no such exception.
    QVERIFY(rig.protocol->sendAndReceiveDelay(buffer, frame, 3, 3, true));
    QCOMPARE(rig.protocol->failNumber(), 1);
    // getFWVersion by id waits the delay once on this chip.
    rig.clock.resetWaits();
    QCOMPARE(rig.protocol->getFWVersion(buffer, uint16_t(2003)), 1);
    QCOMPARE(rig.clock.waitedUs(), qint64(1000));
    QCOMPARE(rig.protocol->failNumber(), 0);
}

void tst_CommandExchange::checksum_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    QByteArray full(64, char(0xFF));
    QTest::newRow("64 bytes, 3 to 63 all FF") << full << 0xC3 << 0x3C;
    QTest::newRow("battery request") << hexFrame("040000AD06", 64) << 0xB3 << 0x00;
    QTest::newRow("shorter than 4 bytes") << hexFrame("04AABB") << 0 << 0;
}

void tst_CommandExchange::checksum()
{
    QFETCH(QByteArray, frame);
    QFETCH(int, low);
    QFETCH(int, high);
    BaseProtocol::addInterruptChecksum(reinterpret_cast<uint8_t*>(frame.data()), frame.size());
    QCOMPARE(int(quint8(frame.at(1))), low);
    QCOMPARE(int(quint8(frame.at(2))), high);
}

void tst_CommandExchange::longReplyAssembled()
{
    ProtocolRig rig;
    QByteArray data;
    for (int i = 0; i < 200; ++i)
        data.append(char(i));
    rig.device->scriptLongReply(hexFrame("BA00E8"), data);
    rig.startListening();
    uint8_t frame[BaseProtocol::FrameSize] = {0xBA, 0x00, 0xE8, 0x03};
    QVERIFY(rig.protocol->sendAsynMessage(nullptr, frame, 4, false));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(rig.hid->multiPacketBuffer), 200), data);
    QCOMPARE(rig.hid->receivedLength, 200);
    QVERIFY(!rig.waiting);
}

void tst_CommandExchange::longReplyOverflowFails()
{
    ProtocolRig rig;
    rig.device->scriptLongReply(hexFrame("BA00E8"), QByteArray(100, 'x'), 62);
    rig.startListening();
    uint8_t frame[BaseProtocol::FrameSize] = {0xBA, 0x00, 0xE8, 0x03};
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("long reply overflow"));
    QVERIFY(!rig.protocol->sendAsynMessage(nullptr, frame, 4, false));
}

void tst_CommandExchange::longReplyAckRefused()
{
    ProtocolRig rig;
    rig.device->scriptReplies(hexFrame("BA00E8"), {reply("00")});
    rig.startListening();
    uint8_t frame[BaseProtocol::FrameSize] = {0xBA, 0x00, 0xE8, 0x03};
    QTest::ignoreMessage(QtDebugMsg, "sendAsynMessage get_input_report ERROR");
    QVERIFY(!rig.protocol->sendAsynMessage(nullptr, frame, 4, false));
    QVERIFY(!rig.waiting);
}

void tst_CommandExchange::longReplyTimeout()
{
    ProtocolRig rig;
    rig.device->scriptReplies(hexFrame("BA00E8"), {reply("01")});
    rig.startListening();
    uint8_t frame[BaseProtocol::FrameSize] = {0xBA, 0x00, 0xE8, 0x03};
    QTest::ignoreMessage(QtDebugMsg, "sendAsynMessage MG_ERROR_TIMEOUT");
    QVERIFY(!runUntilDeadline(rig.clock, [&] {
        return rig.protocol->sendAsynMessage(nullptr, frame, 4, false);
    }));
    QVERIFY(!rig.waiting);
}

void tst_CommandExchange::framedReply_data()
{
    QTest::addColumn<QString>("connectType");
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("long reply end, wired") << "wired" << hexFrame("BAFFD30102") << hexFrame("BCFF017788");
    QTest::newRow("short reply, wireless") << "wireless" << hexFrame("BAA5D30102") << hexFrame("040506");
}

void tst_CommandExchange::framedReply()
{
    QFETCH(QString, connectType);
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, answer);
    ProtocolRig rig(DeviceSpec{connectType, "M100", 1, 3});
    rig.device->scriptPushedReply(frame.left(3), answer);
    rig.startListening();
    uint8_t data[] = {0x01, 0x02};
    uint8_t replyBuffer[BaseProtocol::BufferSize] = {};
    QVERIFY(rig.protocol->sendAsynFramedMessage(replyBuffer, data, 2, false));
    QCOMPARE(rig.written(), QList<QByteArray>{frame});
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(replyBuffer), answer.size()), answer);
    QVERIFY(!rig.waiting);
    QVERIFY(!rig.hid->multiPacketPending);
}

void tst_CommandExchange::framedDeviceLostFails()
{
    ProtocolRig rig;
    rig.device->scriptUnplug(hexFrame("BAFFD3"));
    rig.startListening();
    uint8_t data[] = {0x01};
    uint8_t replyBuffer[BaseProtocol::BufferSize] = {};
    // The fake clock stands still: only the loss can end this wait.
    QTest::ignoreMessage(QtDebugMsg, "sendAsynMessage device lost");
    QVERIFY(!rig.protocol->sendAsynFramedMessage(replyBuffer, data, 1, false));
    QVERIFY(!rig.waiting);
}

void tst_CommandExchange::framedTimeout()
{
    ProtocolRig rig;
    rig.device->scriptSilent(hexFrame("BAFFD3"));
    rig.startListening();
    uint8_t data[] = {0x01};
    uint8_t replyBuffer[BaseProtocol::BufferSize] = {};
    QTest::ignoreMessage(QtDebugMsg, "sendAsynMessage MG_ERROR_TIMEOUT");
    QVERIFY(!runUntilDeadline(rig.clock, [&] {
        return rig.protocol->sendAsynFramedMessage(replyBuffer, data, 1, false);
    }));
}

void tst_CommandExchange::framedSpuriousWakeIsNoReply()
{
    ReadCountingClock clock;
    ProtocolRig rig;
    Clock::install(&clock);
    rig.device->scriptSilent(hexFrame("BAFFD3"));
    rig.startListening();
    uint8_t data[] = {0x01};
    uint8_t replyBuffer[BaseProtocol::BufferSize] = {};
    auto result = std::async(std::launch::async, [&] {
        return rig.protocol->sendAsynFramedMessage(replyBuffer, data, 1, false);
    });
    QTRY_COMPARE_WITH_TIMEOUT(rig.written().size(), 1, TestWait::Ms);
    for (int i = 0; i < 20; ++i) {
        {
            // The waiter holds the mutex except inside its wait: it is waiting now.
            QMutexLocker lock(&rig.replyMutex);
            clock.forgetReads();
            rig.replyCondition.wakeAll();
        }
        // It has gone round once more, found no answer and waits again.
        QVERIFY(clock.waitForRead());
    }
    rig.device->pushReport(hexFrame("04AA"));
    QVERIFY(result.get());
    QCOMPARE(int(replyBuffer[0]), 0x04);
    QCOMPARE(int(replyBuffer[1]), 0xAA);
}

void tst_CommandExchange::framedTooLongRefused()
{
    ProtocolRig rig;
    uint8_t data[BaseProtocol::BufferSize] = {};
    uint8_t replyBuffer[BaseProtocol::BufferSize] = {};
    QVERIFY(!rig.protocol->sendAsynFramedMessage(replyBuffer, data, 62, false));
    QVERIFY(rig.written().isEmpty());
    QVERIFY(!rig.waiting);
}

void tst_CommandExchange::lockOrderTwoThreads()
{
    ProtocolRig rig(DeviceSpec{"wired", "M100", 1, 18});
    rig.device->scriptPushedReply(hexFrame("04B300AD"), hexFrame("04000000550A"));
    rig.device->scriptPushedReply(hexFrame("BAFFD3"), hexFrame("BCFF0177"));
    rig.startListening();

    constexpr int Rounds = 200;
    std::atomic<int> batteryOk{0};
    std::atomic<int> framedOk{0};
    auto battery = std::async(std::launch::async, [&] {
        for (int i = 0; i < Rounds; ++i) {
            uint8_t request[BaseProtocol::BufferSize] = {0x06};
            uint8_t answer[BaseProtocol::BufferSize] = {};
            if (rig.protocol->getElectricity_InterruptReply(request, 1, answer)
                && answer[0] == 0x04 && answer[4] == 0x55)
                ++batteryOk;
        }
    });
    auto framed = std::async(std::launch::async, [&] {
        for (int i = 0; i < Rounds; ++i) {
            uint8_t data[] = {0x01};
            uint8_t answer[BaseProtocol::BufferSize] = {};
            if (rig.protocol->sendAsynFramedMessage(answer, data, 1, false) && answer[0] == 0xBC
                && answer[3] == 0x77)
                ++framedOk;
        }
    });
    QVERIFY(battery.wait_for(std::chrono::milliseconds(TestWait::Ms)) == std::future_status::ready);
    QVERIFY(framed.wait_for(std::chrono::milliseconds(TestWait::Ms)) == std::future_status::ready);
    QCOMPARE(batteryOk.load(), Rounds);
    QCOMPARE(framedOk.load(), Rounds);
}

void tst_CommandExchange::bleMessageSkipsOtherNotifications()
{
    ProtocolRig rig(DeviceSpec{"ble", "AIKeyboard", 0, 3});
    // The answer is fetched like an input report (tst_BleDevice drops reports of
    // another kind on the Bluetooth LE transport itself).
    rig.device->scriptReplies(hexFrame("06"), {reply("0600A0AB")});
    uint8_t answer[BaseProtocol::BufferSize];
    std::memset(answer, 0xEE, sizeof answer);
    QVERIFY(rig.protocol->sendBleMessage(answer));
    QCOMPARE(rig.written(), QList<QByteArray>{hexFrame("06", 21)});
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(answer), 4), hexFrame("0600A0AB"));
    // Only the 21 bytes of the notification reach the caller's buffer.
    QCOMPARE(int(answer[21]), 0xEE);
    QCOMPARE(rig.protocol->failNumber(), 0);
    QCOMPARE(rig.clock.waitedUs(), qint64(2 * 5 * 1000));

    ProtocolRig wired;
    uint8_t none[BaseProtocol::BufferSize] = {};
    QVERIFY(!wired.protocol->sendBleMessage(none));
    QVERIFY(wired.written().isEmpty());
}

void tst_CommandExchange::sharedStreamOnTheCommandCollection()
{
    ProtocolRig rig(DeviceSpec{"wireless", "TZ6", 3, 12}, headsetLayout);
    DeviceMessages messages(rig.hid.get());
    rig.startListening();
    const QByteArray header = rig.protocol->commandHeader(2007);
    // Volume up on the consumer collection, then the answer.
    rig.device->scriptReportBefore(header, hexFrame("01E9"));
    rig.device->scriptReplies(header, {reply("01A5A70033")});

    uint8_t frame[BaseProtocol::FrameSize] = {};
    std::memcpy(frame, header.constData(), std::size_t(header.size()));
    uint8_t buffer[BaseProtocol::BufferSize] = {};
    QVERIFY(rig.protocol->sendAndReceive(buffer, frame, uint8_t(header.size()), true));
    // The reply as an input report of the command collection: its id, then the answer.
    QCOMPARE(QByteArray(reinterpret_cast<char*>(buffer), 5).toHex(), QByteArray("55a5a70033"));

    // The listen loop still gets what is its own, and only that.
    rig.device->pushReport(hexFrame("070155"));
    QTRY_COMPARE_WITH_TIMEOUT(messages.reports(), QList<QByteArray>{"0701"}, TestWait::Ms);
    // A later report of its own comes after anything else the loop would hand on.
    rig.device->pushReport(hexFrame("070266"));
    QTRY_COMPARE_WITH_TIMEOUT(messages.reports().size(), 2, TestWait::Ms);
    QCOMPARE(messages.reports(), (QList<QByteArray>{"0701", "0702"}));
}

void tst_CommandExchange::sharedStreamWithFetchedReplies()
{
    ProtocolRig rig(DeviceSpec{"wired", "M100", 1, 3}, consumerFirstLayout);
    DeviceMessages messages(rig.hid.get());
    rig.startListening();
    rig.device->setMemory(0x40, QByteArray::fromHex("c1c2"));
    const QByteArray read = rig.protocol->commandHeader(2004);
    QVERIFY(!read.isEmpty());
    rig.device->scriptReportBefore(read, hexFrame("03E9"));

    uint8_t frame[BaseProtocol::FrameSize] = {};
    std::memcpy(frame, read.constData(), std::size_t(read.size()));
    frame[read.size()] = 2;        // count
    frame[read.size() + 1] = 0x40; // address, little-endian
    uint8_t buffer[BaseProtocol::BufferSize] = {};
    QVERIFY(rig.protocol->sendAndReceive(buffer, frame, uint8_t(read.size() + 5), true));
    QCOMPARE(int(buffer[0]), 1);
    QCOMPARE(QByteArray(reinterpret_cast<char*>(buffer + 4), 2), QByteArray::fromHex("c1c2"));
    // The request named the command's report id in byte 0.
    QCOMPARE(rig.device->unansweredRequests() + rig.device->undeclaredRequests(), 0);

    rig.device->pushReport(hexFrame("BB00000C03"));
    QTRY_COMPARE_WITH_TIMEOUT(messages.reports(), QList<QByteArray>{"bb00"}, TestWait::Ms);
    // A later report of its own comes after anything else the loop would hand on.
    rig.device->pushReport(hexFrame("BB01000C03"));
    QTRY_COMPARE_WITH_TIMEOUT(messages.reports().size(), 2, TestWait::Ms);
    QCOMPARE(messages.reports(), (QList<QByteArray>{"bb00", "bb01"}));
}

void tst_CommandExchange::unansweredCommandFails()
{
    ProtocolRig rig;
    QSignalSpy spy(rig.protocol.get(), &BaseProtocol::emitFailNumber);
    const QByteArray header = rig.protocol->commandHeader(2007);
    rig.device->scriptSilent(header);
    for (int i = 0; i < 6; ++i)
        QVERIFY(!rig.protocol->resetDevice());
    // Each command after the first also asks once for the answer the one before
    // still owes.
    QCOMPARE(rig.device->unansweredRequests(), 6 + 5);
    QCOMPARE(spy.count(), 1);
    // Two command delays and the fetch's time-out each, and the time-outs of the
    // owed answers, counted, not slept.
    const qint64 timeOutUs = qint64(SimDevice::UnansweredRequestMs) * 1000;
    QCOMPARE(rig.clock.waitedUs(), 6 * (2 * 1000 + timeOutUs) + 5 * timeOutUs);
}

void tst_CommandExchange::unansweredHeadsetCommandsComplete()
{
    ProtocolRig rig(DeviceSpec{"wireless", "TZ6", 3, 12}, headsetLayout);
    QSignalSpy spy(rig.protocol.get(), &BaseProtocol::emitFailNumber);
    const QByteArray header = rig.protocol->commandHeader(2007);
    rig.device->scriptSilent(header);
    uint8_t frame[BaseProtocol::FrameSize] = {};
    std::memcpy(frame, header.constData(), std::size_t(header.size()));
    uint8_t buffer[BaseProtocol::BufferSize];
    for (int i = 0; i < 6; ++i) {
        std::memset(buffer, 0xEE, sizeof buffer);
        QVERIFY(rig.protocol->sendAndReceive(buffer, frame, uint8_t(header.size()), true));
        // Nothing was read: only the report id the exchange put there.
        QCOMPARE(int(buffer[0]), 0x55);
        QCOMPARE(int(buffer[1]), 0xEE);
    }
    QCOMPARE(spy.count(), 0);
    QCOMPARE(rig.protocol->failNumber(), 0);
    QCOMPARE(rig.protocol->getFWVersion(buffer, uint16_t(2003)), 1);
    QCOMPARE(rig.protocol->failNumber(), 0);
}

void tst_CommandExchange::timedReadWithoutReportCompletes()
{
    ProtocolRig rig;
    uint8_t buffer[BaseProtocol::FrameSize] = {0xBA, 0xFF, 0xA7};
    // The device takes the frame and is gone before it answers: the read ends
    // at once without a report.
    rig.device->scriptUnplug(hexFrame("BAFFA7"));
    QVERIFY(rig.protocol->sendAndRead(buffer, BaseProtocol::FrameSize));
    QCOMPARE(QByteArray(reinterpret_cast<char*>(buffer), 3), hexFrame("BAFFA7"));
    // Byte 0 is no status 1: a failure counts all the same.
    QCOMPARE(rig.protocol->failNumber(), 1);
}

KBAY_TEST_GUILESS_MAIN(tst_CommandExchange)
#include "tst_CommandExchange.moc"
