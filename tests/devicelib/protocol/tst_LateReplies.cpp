// Answers that reach the command collection's input stream after their command
// was given up (or that the device sent twice) wait there when the next command
// goes out: they are dropped before the write, with one log line for the lot,
// and the command reads its own answer.

#include "ProtocolRig.h"
#include "TestMain.h"

#include <QStringList>
#include <QtTest>

#include <cstring>

namespace {

// The log lines that say input was dropped.
class DiscardLog
{
public:
    DiscardLog() { s_previous = qInstallMessageHandler(&DiscardLog::handle); }
    ~DiscardLog()
    {
        qInstallMessageHandler(s_previous);
        s_lines.clear();
    }
    static QStringList lines() { return s_lines; }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (text.contains(QLatin1String("discarded")))
            s_lines.append(text);
        if (s_previous)
            s_previous(type, context, text);
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline QStringList s_lines;
};

} // namespace

class tst_LateReplies : public QObject
{
    Q_OBJECT
private slots:
    void waitingAnswersAreDroppedBeforeTheWrite_data();
    void waitingAnswersAreDroppedBeforeTheWrite();
    // The headset answers a command only after the exchange's read gave up.
    void answerAfterTheReadGaveUpIsDropped();
};

void tst_LateReplies::waitingAnswersAreDroppedBeforeTheWrite_data()
{
    QTest::addColumn<bool>("readBack");
    QTest::addColumn<int>("waiting");
    for (bool readBack : {false, true}) {
        const QByteArray form = readBack ? "one buffer for frame and reply" : "reply by read";
        QTest::newRow((form + ": one late answer").constData()) << readBack << 1;
        QTest::newRow((form + ": a burst of five").constData()) << readBack << 5;
        // More than the stream keeps for a reader that does not read.
        QTest::newRow((form + ": seventy").constData()) << readBack << 70;
    }
}

void tst_LateReplies::waitingAnswersAreDroppedBeforeTheWrite()
{
    QFETCH(bool, readBack);
    QFETCH(int, waiting);

    // A headset chip: the answers come back as input reports of the command
    // collection, which the exchange reads itself.
    ProtocolRig rig(DeviceSpec{"wireless", "TZ6", 3, 12}, headsetLayout);
    const QByteArray header = rig.protocol->commandHeader(2007);
    rig.device->scriptReplies(header, {hexFrame("01A5A70033", SimDevice::ReportSize)});
    for (int i = 0; i < waiting; ++i)
        rig.device->pushReport(rig.device->commandPath(),
                               hexFrame("55A5A700EE", SimDevice::ReportSize));

    DiscardLog log;
    uint8_t frame[BaseProtocol::FrameSize] = {};
    std::memcpy(frame, header.constData(), std::size_t(header.size()));
    uint8_t buffer[BaseProtocol::BufferSize] = {};
    if (readBack) {
        std::memcpy(buffer, frame, sizeof frame);
        QVERIFY(rig.protocol->sendAndRead(buffer, BaseProtocol::FrameSize));
    } else {
        QVERIFY(rig.protocol->sendAndReceive(buffer, frame, uint8_t(header.size()), true));
    }
    QCOMPARE(QByteArray(reinterpret_cast<char*>(buffer), 5).toHex(), QByteArray("55a5a70033"));
    QCOMPARE(log.lines().size(), 1);

    // Nothing is left over to answer the next command.
    std::memset(buffer, 0, sizeof buffer);
    QVERIFY(rig.protocol->sendAndReceive(buffer, frame, uint8_t(header.size()), true));
    QCOMPARE(QByteArray(reinterpret_cast<char*>(buffer), 5).toHex(), QByteArray("55a5a70033"));
    QCOMPARE(log.lines().size(), 1);
}

void tst_LateReplies::answerAfterTheReadGaveUpIsDropped()
{
    ProtocolRig rig(DeviceSpec{"wireless", "TZ6", 3, 12}, headsetLayout);
    rig.device->setMemory(0x40, QByteArray::fromHex("C1C2"));
    rig.device->setMemory(0x50, QByteArray::fromHex("D1D2"));
    rig.device->scriptAnswerFault(0, SimDevice::AnswerFault::Late);
    const QByteArray header = rig.protocol->commandHeader(2004);
    const auto read = [&](quint8 address, uint8_t* buffer) {
        uint8_t frame[BaseProtocol::FrameSize] = {};
        std::memcpy(frame, header.constData(), std::size_t(header.size()));
        const uint8_t request[] = {2, address, 0, 0, 0};
        std::memcpy(frame + header.size(), request, sizeof request);
        std::memset(buffer, 0, BaseProtocol::BufferSize);
        return rig.protocol->sendAndReceive(buffer, frame, uint8_t(header.size() + 5), true);
    };
    uint8_t buffer[BaseProtocol::BufferSize];
    // The read of 0x40 finds nothing in time: the buffer keeps only the report id.
    QVERIFY(read(0x40, buffer));
    QCOMPARE(QByteArray(reinterpret_cast<char*>(buffer + 4), 2), QByteArray(2, '\0'));

    DiscardLog log;
    QVERIFY(read(0x50, buffer));
    QCOMPARE(QByteArray(reinterpret_cast<char*>(buffer + 4), 2).toHex(), QByteArray("d1d2"));
    QCOMPARE(log.lines().size(), 1);
}

KBAY_TEST_GUILESS_MAIN(tst_LateReplies)
#include "tst_LateReplies.moc"
