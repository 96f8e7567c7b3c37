#include "LanTestPackages.h"
#include "PeerNetPackage.h"
#include "PeerNetReceiveState.h"
#include "TestMain.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

#include <sys/resource.h>
#include <zlib.h>

namespace {

using Package = QSharedPointer<PeerNetPackage>;
using Next = PeerNetReceiveState::Next;
using Join = PeerNetReceiveState::Join;

QByteArray header(qint32 randomFlag, qint32 metaTotal, qint32 metaCurrent, qint8 payloadFormat, qint32 payloadTotal,
    qint32 payloadCurrent, qint8 kind = PeerNetPackage::DataTransport)
{
    return LanTestPackages::header(PeerNetPackage::packageMarkByte, kind, randomFlag, PeerNetPackage::Plain, metaTotal,
        metaCurrent, payloadFormat, payloadTotal, payloadCurrent);
}

QByteArray message(qint32 randomFlag, const QByteArray& payload)
{
    return PeerNetPackage::createPackagesFromPayloadData("act", payload, {}, randomFlag, -1, false).first()->wireBytes();
}

// The first chunk of a longer message: `current` of `total` payload bytes.
QByteArray firstChunk(qint32 randomFlag, qint32 total, qint32 current)
{
    return header(randomFlag, -1, -1, PeerNetPackage::Plain, total, current) + QByteArray(current, 'c');
}

// Feeds the state and reads every package; the verdict of the last step.
Next drain(PeerNetReceiveState& state, QList<Package>* packages = nullptr)
{
    for (;;) {
        Package package;
        const Next next = state.takePackage(package);
        if (next != Next::Package)
            return next;
        if (packages)
            packages->append(package);
    }
}

qint64 peakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A zlib stream of 1 GiB of zeros, about 1 MiB long, made without ever holding
// the gibibyte.
QByteArray zerosStream(qint64 zeros)
{
    z_stream stream{};
    deflateInit(&stream, 9);
    const QByteArray input(1 << 20, '\0');
    QByteArray output;
    QByteArray step(1 << 16, Qt::Uninitialized);
    for (qint64 left = zeros; left > 0 || stream.avail_in > 0;) {
        if (stream.avail_in == 0) {
            const qint64 take = std::min<qint64>(left, input.size());
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.constData()));
            stream.avail_in = uInt(take);
            left -= take;
        }
        stream.next_out = reinterpret_cast<Bytef*>(step.data());
        stream.avail_out = uInt(step.size());
        deflate(&stream, Z_NO_FLUSH);
        output.append(step.constData(), step.size() - int(stream.avail_out));
    }
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        stream.next_out = reinterpret_cast<Bytef*>(step.data());
        stream.avail_out = uInt(step.size());
        status = deflate(&stream, Z_FINISH);
        output.append(step.constData(), step.size() - int(stream.avail_out));
    }
    deflateEnd(&stream);
    return output;
}

QByteArray withCount(quint32 count, const QByteArray& stream)
{
    QByteArray block(4, Qt::Uninitialized);
    block[0] = char(count >> 24);
    block[1] = char(count >> 16);
    block[2] = char(count >> 8);
    block[3] = char(count);
    return block + stream;
}

} // namespace

// A connection's receive state against broken and hostile streams: what a peer
// sends is bounded by the limits before anything is allocated, and anything
// malformed asks for this connection to be closed, never more.
class tst_PeerNetReceiveState : public QObject
{
    Q_OBJECT

private:
    QByteArray m_gibibyteOfZeros;

private slots:
    void initTestCase()
    {
        m_gibibyteOfZeros = zerosStream(qint64(1) << 30);
        QVERIFY(m_gibibyteOfZeros.size() < 2 * 1024 * 1024);
    }

    void cleanup()
    {
        // Every state of a test is gone: nothing may stay counted.
        QCOMPARE(PeerNetReceiveState::processReservedBytes(), qint64(0));
    }

    // Packages that arrive a byte at a time, or several in one read, come out
    // whole and in order: a receiver that read at a wrong boundary would
    // deliver garbage.
    void packagesOfAStreamInAnyCut_data()
    {
        QTest::addColumn<int>("cut");
        QTest::newRow("a byte at a time") << 1;
        QTest::newRow("seven bytes") << 7;
        QTest::newRow("all at once") << (1 << 20);
    }
    void packagesOfAStreamInAnyCut()
    {
        QFETCH(int, cut);
        const QByteArray stream = message(1, "first") + message(2, QByteArray(5000, 'b')) + message(3, QByteArray());
        PeerNetReceiveState state{PeerNetLimits()};
        QList<Package> packages;
        for (int offset = 0; offset < stream.size(); offset += cut) {
            state.append(stream.mid(offset, cut));
            QCOMPARE(drain(state, &packages), Next::WaitForBytes);
        }
        QCOMPARE(packages.size(), 3);
        QCOMPARE(packages.at(0)->payloadData, QByteArray("first"));
        QCOMPARE(packages.at(1)->payloadData, QByteArray(5000, 'b'));
        QVERIFY(packages.at(2)->isCompletePackage);
        QCOMPARE(packages.at(2)->targetActionFlag(), QStringLiteral("act"));
        QCOMPARE(state.bufferedBytes(), qint64(0));
        QCOMPARE(state.reservedBytes(), qint64(0));
    }

    // The same read from the socket as a connection does: a large payload goes
    // straight into its own block, the bytes after it into the buffer again,
    // and bytes handed in whole in the middle of it still join it. A read that
    // overran the payload, or a block left short, would corrupt the packages.
    void packagesReadFromTheSocketInAnyStep_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("handInPart");
        QTest::newRow("4093 bytes a read") << 4093 << false;
        QTest::newRow("256 KiB a read") << 256 * 1024 << false;
        QTest::newRow("all at once") << (8 << 20) << false;
        QTest::newRow("a part handed in whole") << 50000 << true;
    }
    void packagesReadFromTheSocketInAnyStep()
    {
        QFETCH(int, step);
        QFETCH(bool, handInPart);
        QByteArray large(300 * 1024, Qt::Uninitialized);
        for (int i = 0; i < large.size(); ++i)
            large[i] = char(i * 13 + i / 251);
        const QByteArray stream = message(1, large) + message(2, "between") + message(3, large.left(70000))
            + message(4, QByteArray());
        QBuffer socket;
        socket.setData(stream);
        QVERIFY(socket.open(QIODevice::ReadOnly));
        PeerNetReceiveState state{PeerNetLimits()};
        QList<Package> packages;
        while (!socket.atEnd()) {
            if (handInPart && socket.pos() >= 100000 && socket.pos() < 200000)
                state.append(socket.read(step));
            else
                QVERIFY(state.appendFrom(socket, step) > 0);
            QCOMPARE(drain(state, &packages), Next::WaitForBytes);
        }
        QCOMPARE(packages.size(), 4);
        QVERIFY(packages.at(0)->payloadData == large);
        QCOMPARE(packages.at(0)->targetActionFlag(), QStringLiteral("act"));
        QCOMPARE(packages.at(1)->payloadData, QByteArray("between"));
        QVERIFY(packages.at(2)->payloadData == large.left(70000));
        QCOMPARE(packages.at(3)->randomFlag, 4);
        QCOMPARE(state.bufferedBytes(), qint64(0));
        QCOMPARE(state.reservedBytes(), qint64(0));
    }

    // Stray bytes before a header are skipped to the next 0x7D, up to the
    // limit in a row; past it the stream is garbage. A 0x7D that starts no
    // valid header means the stream is broken: the connection closes instead of
    // hunting through the peer's bytes.
    void strayBytes_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<int>("delivered");
        QTest::addColumn<bool>("closes");
        const QByteArray good = message(4, "payload");
        QTest::newRow("one stray byte") << QByteArray("\x01") + good << 1 << false;
        QTest::newRow("64 KiB of stray bytes") << QByteArray(64 * 1024, 'g') + good << 1 << false;
        QTest::newRow("64 KiB and one stray bytes") << QByteArray(64 * 1024 + 1, 'g') + good << 0 << true;
        QTest::newRow("stray bytes between packages") << good + QByteArray(1000, 'g') + good << 2 << false;
        QTest::newRow("0x7D before garbage") << good + QByteArray("\x7d") + QByteArray(40, 'g') << 1 << true;
        QTest::newRow("a header that fails its check") << good + header(0, -1, -1, 1, -1, -1) + good << 1 << true;
    }
    void strayBytes()
    {
        QFETCH(QByteArray, stream);
        QFETCH(int, delivered);
        QFETCH(bool, closes);
        PeerNetReceiveState state{PeerNetLimits()};
        QList<Package> packages;
        if (closes)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("PeerNetReceiveState: closing the connection: "));
        // The stray bytes count in a row across reads too.
        for (int offset = 0; offset < stream.size(); offset += 4096)
            state.append(stream.mid(offset, 4096)), drain(state, &packages);
        QCOMPARE(drain(state, &packages), closes ? Next::CloseConnection : Next::WaitForBytes);
        QCOMPARE(packages.size(), delivered);
        QCOMPARE(state.closeRequested(), closes);
    }

    // Sizes above the limits and counts that contradict each other are refused
    // from the header alone, before the bytes they announce are awaited or
    // allocated.
    void headersAboveTheLimits_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QString>("reason");
        QTest::newRow("metadata above 64 KiB")
            << header(5, 64 * 1024 + 1, 64 * 1024 + 1, 1, -1, -1) << "metadata of 65537 bytes is above the limit of 65536";
        QTest::newRow("payload above 256 MiB") << header(5, -1, -1, 1, 256 * 1024 * 1024 + 1, 10)
                                               << "payload of 268435457 bytes is above the limit of 268435456";
        QTest::newRow("largest payload") << header(5, -1, -1, 1, 0x7FFFFFFF, 0x7FFFFFFF)
                                         << "payload of 2147483647 bytes is above the limit of 268435456";
        QTest::newRow("file chunk above 256 MiB")
            << header(5, 10, 10, 1, 300 * 1024 * 1024, 300 * 1024 * 1024, PeerNetPackage::FileDataTransport)
            << "payload of 314572800 bytes is above the limit of 268435456";
        QTest::newRow("current above total") << header(5, -1, -1, 1, 10, 1000) << "a package header fails its check";
        QTest::newRow("negative total") << header(5, -1, -1, 1, -7, -7) << "a package header fails its check";
    }
    void headersAboveTheLimits()
    {
        QFETCH(QByteArray, stream);
        QFETCH(QString, reason);
        PeerNetReceiveState state{PeerNetLimits()};
        QTest::ignoreMessage(QtWarningMsg, qPrintable("PeerNetReceiveState: closing the connection: " + reason));
        state.append(stream);
        QCOMPARE(drain(state), Next::CloseConnection);
        QCOMPARE(state.closeReason(), reason);
        QCOMPARE(state.reservedBytes(), qint64(0));
        // Closed is final: more bytes change nothing.
        state.append(message(6, "late"));
        QCOMPARE(drain(state), Next::CloseConnection);
        QCOMPARE(state.bufferedBytes(), qint64(0));
    }

    // A header within the limits that announces more than the peer sends only
    // holds what really arrived; its announced size is counted against the
    // process budget while it is awaited and given back after.
    void announcedBytesAreCountedNotAllocated()
    {
        PeerNetReceiveState state{PeerNetLimits()};
        state.append(header(5, -1, -1, 1, 200 * 1024 * 1024, 200 * 1024 * 1024) + QByteArray(100, 'x'));
        QCOMPARE(drain(state), Next::WaitForBytes);
        QCOMPARE(state.bufferedBytes(), qint64(124));
        QCOMPARE(state.reservedBytes(), qint64(24 + 200 * 1024 * 1024));
        QCOMPARE(PeerNetReceiveState::processReservedBytes(), state.reservedBytes());
    }

    // The process budget is shared: while one connection holds most of it, a
    // second connection's large message is refused and only that connection
    // closes; once the first lets go the budget is free again.
    void processBudgetIsShared()
    {
        PeerNetLimits limits;
        limits.processReceiveBytes = 10000;
        auto first = std::make_unique<PeerNetReceiveState>(limits);
        first->append(firstChunk(5, 8000, 100));
        Package chunk;
        QCOMPARE(first->takePackage(chunk), Next::Package);
        Package message;
        qint64 before = 0;
        QCOMPARE(first->joinChunk(chunk, message, before), Join::Started);

        PeerNetReceiveState second(limits);
        second.append(header(6, -1, -1, 1, 5000, 5000) + QByteArray(10, 'x'));
        QTest::ignoreMessage(QtWarningMsg,
            "PeerNetReceiveState: closing the connection: the process holds too much for peers' messages");
        QCOMPARE(drain(second), Next::CloseConnection);
        QVERIFY(!first->closeRequested());

        first.reset();
        PeerNetReceiveState third(limits);
        third.append(header(7, -1, -1, 1, 5000, 5000) + QByteArray(10, 'x'));
        QCOMPARE(drain(third), Next::WaitForBytes);
    }

    // A 1 MiB block that inflates to 1 GiB of zeros is refused with memory
    // bounded, whatever count and total it claims: inflating it whole (as
    // qUncompress would, after allocating the claimed count) would take the
    // gibibyte.
    void zlibBombIsRefused_data()
    {
        QTest::addColumn<quint32>("count");
        QTest::addColumn<qint32>("total");
        QTest::addColumn<QString>("reason");
        QTest::newRow("honest count above the limit")
            << (quint32(1) << 30) << (qint32(1) << 30) << "payload of 1073741824 bytes is above the limit of 268435456";
        QTest::newRow("count above the total")
            << (quint32(1) << 30) << qint32(200 * 1024 * 1024) << "a compressed block does not inflate to its count";
        QTest::newRow("count that lies low")
            << quint32(2 * 1024 * 1024) << qint32(2 * 1024 * 1024) << "a compressed block does not inflate to its count";
    }
    void zlibBombIsRefused()
    {
        QFETCH(quint32, count);
        QFETCH(qint32, total);
        QFETCH(QString, reason);
        const QByteArray block = withCount(count, m_gibibyteOfZeros);
        const qint64 peakBefore = peakResidentKiB();
        {
            PeerNetReceiveState state{PeerNetLimits()};
            QTest::ignoreMessage(QtWarningMsg, qPrintable("PeerNetReceiveState: closing the connection: " + reason));
            state.append(header(5, -1, -1, PeerNetPackage::Compressed, total, block.size()) + block);
            QCOMPARE(drain(state), Next::CloseConnection);
        }
        // The stream's own megabyte, the capped output and their copies; far
        // from the gibibyte.
        QVERIFY2(peakResidentKiB() - peakBefore < 64 * 1024,
            qPrintable(QStringLiteral("peak grew by %1 KiB").arg(peakResidentKiB() - peakBefore)));
    }

    // A compressed block that is not what it claims breaks the stream: the
    // connection closes instead of delivering an empty or cut payload.
    void corruptBlockCloses()
    {
        QByteArray block = qCompress(QByteArray(5000, 'a'), 4);
        block[block.size() / 2] = char(block[block.size() / 2] ^ 0x55);
        PeerNetReceiveState state{PeerNetLimits()};
        QTest::ignoreMessage(QtWarningMsg,
            "PeerNetReceiveState: closing the connection: a compressed block does not inflate to its count");
        state.append(header(5, -1, -1, PeerNetPackage::Compressed, 5000, block.size()) + block);
        QCOMPARE(drain(state), Next::CloseConnection);
    }

    // Sixteen messages may be received in part at once; the seventeenth closes
    // the connection, and so do parts that together announce more than a
    // message may hold. Without the bound a peer could open partial messages
    // until the process runs out of memory.
    void partialMessages_data()
    {
        QTest::addColumn<int>("messages");
        QTest::addColumn<qint32>("total");
        QTest::addColumn<int>("started");
        QTest::newRow("16 messages") << 16 << qint32(1000) << 16;
        QTest::newRow("17 messages") << 17 << qint32(1000) << 16;
        QTest::newRow("two of 200 MiB") << 2 << qint32(200 * 1024 * 1024) << 1;
    }
    void partialMessages()
    {
        QFETCH(int, messages);
        QFETCH(qint32, total);
        QFETCH(int, started);
        PeerNetReceiveState state{PeerNetLimits()};
        for (int i = 0; i < messages; ++i)
            state.append(firstChunk(100 + i, total, 10));
        if (started < messages)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("PeerNetReceiveState: closing the connection: "));
        int count = 0;
        for (;;) {
            Package chunk;
            if (state.takePackage(chunk) != Next::Package)
                break;
            QVERIFY(!chunk->isCompletePackage);
            Package message;
            qint64 before = 0;
            if (state.joinChunk(chunk, message, before) != Join::Started)
                break;
            ++count;
        }
        QCOMPARE(count, started);
        QCOMPARE(state.closeRequested(), started < messages);
        QCOMPARE(state.partialMessageCount(), state.closeRequested() ? 0 : started);
    }

    // Chunks join into their message, which is handed out once complete and
    // no longer counted; a chunk that does not fit its message closes the
    // connection.
    void chunksJoinOrClose()
    {
        PeerNetReceiveState state{PeerNetLimits()};
        const QByteArray payload(3000, 'j');
        const QList<Package> parts =
            PeerNetPackage::createPackagesFromPayloadData("big", payload, {}, 9, 1000, false);
        for (const Package& part : parts)
            state.append(part->wireBytes());
        QList<Join> joins;
        Package message;
        for (;;) {
            Package chunk;
            if (state.takePackage(chunk) != Next::Package)
                break;
            qint64 before = -1;
            joins.append(state.joinChunk(chunk, message, before));
            QCOMPARE(before, qint64(joins.size() == 1 ? 0 : (joins.size() - 1) * 1000));
        }
        QCOMPARE(joins, (QList<Join>{Join::Started, Join::Continued, Join::Completed}));
        QCOMPARE(message->payloadData, payload);
        QCOMPARE(message->targetActionFlag(), QStringLiteral("big"));
        QCOMPARE(state.partialMessageCount(), 0);
        QCOMPARE(state.reservedBytes(), qint64(0));

        // A second chunk that claims another total.
        state.append(firstChunk(10, 100, 10) + firstChunk(10, 101, 10));
        Package chunk;
        qint64 before = 0;
        QCOMPARE(state.takePackage(chunk), Next::Package);
        QCOMPARE(state.joinChunk(chunk, message, before), Join::Started);
        QCOMPARE(state.takePackage(chunk), Next::Package);
        QTest::ignoreMessage(QtWarningMsg, "PeerNetPackage::mixPackage: payloadDataTotalSize not same");
        QTest::ignoreMessage(QtWarningMsg, "PeerNetReceiveState: closing the connection: a chunk does not join its message 10");
        QCOMPARE(state.joinChunk(chunk, message, before), Join::Failed);
        QVERIFY(state.closeRequested());
        QCOMPARE(state.reservedBytes(), qint64(0));
    }

    // Random and mutated streams: whatever arrives, the state either waits,
    // delivers packages or asks to close, and never holds more than the limits.
    void garbageStreams()
    {
        QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        const quint32 seed = 20261219;
        QRandomGenerator generator(seed);
        const QByteArray good = message(11, QByteArray(300, 'm'))
            + PeerNetPackage::createPackagesFromPayloadData("t", QByteArray(3000, 'q'), {}, 12, 1000, true).at(1)->wireBytes();
        for (int round = 0; round < 300; ++round) {
            QByteArray stream;
            if (round % 2 == 0) {
                stream.resize(int(generator.bounded(1, 5000)));
                for (char& byte : stream)
                    byte = char(generator.bounded(256));
            } else {
                stream = good + good;
                for (int flips = int(generator.bounded(1, 6)); flips > 0; --flips)
                    stream[int(generator.bounded(stream.size()))] = char(generator.bounded(256));
            }
            PeerNetReceiveState state{PeerNetLimits()};
            for (int offset = 0; offset < stream.size();) {
                const int cut = int(generator.bounded(1, 700));
                state.append(stream.mid(offset, cut));
                offset += cut;
                for (;;) {
                    Package package;
                    if (state.takePackage(package) != Next::Package)
                        break;
                    if (!package->isCompletePackage && package->packageFlag == PeerNetPackage::DataTransport) {
                        Package message;
                        qint64 before = 0;
                        state.joinChunk(package, message, before);
                    }
                }
                QVERIFY2(state.reservedBytes() <= PeerNetLimits().messageMaximumBytes * 2,
                    qPrintable(QStringLiteral("seed %1 round %2").arg(seed).arg(round)));
            }
        }
        qInstallMessageHandler(previous);
    }
};

KBAY_TEST_GUILESS_MAIN(tst_PeerNetReceiveState)
#include "tst_PeerNetReceiveState.moc"
