/*
 * Feeds generated byte streams, one new connection each, to a listening pool side and checks that
 * the connection made before them survives and still works. That connection comes up first, so
 * both sides' counters start from a known value. The streams then run strictly one after another,
 * each waiting for the server to drop its connection, which lets a failure be pinned on a single
 * stream. At the end a request and a file go over the first connection, and the stored bytes are
 * compared.
 */
#include "LanTestPoolSide.h"
#include "LanTestTls.h"
#include "LanTestStreamMaker.h"
#include "PeerNetPackage.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cstring>
#include <random>

namespace {

// Bounds each single wait, not the whole run.
constexpr int fuzzWaitMs = 60000;
constexpr int fuzzStreamCount = 64;

using namespace LanTestFuzz;

} // namespace

// Random and mutated streams into connections a connect pool accepted, over TLS
// with the approved client's certificate: each may close only its own
// connection, and afterwards an approved connection made before them still
// completes a request and a small file. A crash, a hang, a budget not given
// back when a connection goes or a fault that takes down the thread's other
// connections would show here. KBAY_LAN_FUZZ_SEED repeats a run.
class tst_PeerNetStreamFuzz : public QObject
{
    Q_OBJECT

private slots:
    void hostileStreamsLeaveOtherConnectionsWorking()
    {
        const quint32 seed = fuzzSeed();
        // Printed before the message handler below is silenced, so the seed is known even if the
        // process dies in the loop.
        qInfo("LAN stream fuzz: seed %u (%s=%u repeats this run), %d streams", seed, fuzzSeedVariable, seed,
              fuzzStreamCount);

        QTemporaryDir source;
        QTemporaryDir target;
        QVERIFY(source.isValid() && target.isValid());
        PoolSide server(1000000000, 1999999999);
        PoolSide client(1, 999999999);
        const QString folder = target.path();
        server.connectSettings->fileTransferEnabled = true;
        server.connectSettings->setFilePathProviderToDir(folder);
        // Installed before listen(), so no connection is accepted without it. The request's
        // randomFlag goes back with the reply; packages with other action flags get no answer.
        server.poolSettings->packageReceivedCallback = [](const QPointer<PeerNetConnect>& connect,
                                                          const QPointer<PeerNetConnectPool>&,
                                                          const QSharedPointer<PeerNetPackage>& package) {
            if (package->targetActionFlag() == QLatin1String("ask"))
                connect->replyPayloadData(package->randomFlag, package->payloadData + "!");
            else if (package->targetActionFlag() == QLatin1String("store"))
                connect->replyPayloadData(package->randomFlag, "stored");
        };
        client.handRepliesToRequests();
        const quint16 port = server.listen();
        client.connectTo(port);
        QTRY_COMPARE_WITH_TIMEOUT(client.connected.load(), 1, fuzzWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(server.connected.load(), 1, fuzzWaitMs);

        const QString metadataFile = source.filePath(QStringLiteral("fuzz.bin"));
        {
            QFile file(metadataFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(100, 'f'));
        }
        StreamMaker maker(seed, metadataFile);
        // Silences Qt messages for the whole process while the streams run; the previous handler
        // is kept to be put back after the loop.
        QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        for (int index = 0; index < fuzzStreamCount; ++index) {
            // Cycles through the mutations in order, starting again at the first once index
            // reaches MutationCount.
            const int mutation = index % StreamMaker::MutationCount;
            const QByteArray stream = maker.stream(StreamMaker::Mutation(mutation));
            const QByteArray what = QStringLiteral("stream %1 (%2, %3 bytes), seed %4")
                                        .arg(index).arg(mutationName(mutation)).arg(stream.size()).arg(seed).toUtf8();
            const QSharedPointer<LanTestTls::RawLink> raw = LanTestTls::connectRaw(LanTestTls::client(), port, fuzzWaitMs);
            QVERIFY2(raw, what.constData());
            raw->write(stream);
            // The server may close first, on a stream it refuses.
            raw->waitForBytesWritten(fuzzWaitMs);
            raw->disconnectFromHost();
            // Whether the stream closed it or our end did, the accepted
            // connection goes, and only it.
            QTRY_VERIFY2_WITH_TIMEOUT(server.readyToDelete.load() == index + 1, what.constData(), fuzzWaitMs);
            // The server's count is cumulative: 1 after the first stream, 64 after the last. The
            // client's must stay 0, since its only connection is the one to be spared.
            QVERIFY2(client.readyToDelete.load() == 0, what.constData());
        }
        qInstallMessageHandler(previous);
        // Of the 65 accepted connections, 64 have gone and the first remains.
        QTRY_COMPARE_WITH_TIMEOUT(server.connectCount(), 1, fuzzWaitMs);

        const QPointer<PeerNetConnect> connect = client.pool->connectForHostAndPort("127.0.0.1", port);
        QVERIFY(connect);
        std::atomic<int> replies{0};
        QByteArray reply;
        client.onThread([&] {
            connect->sendPayloadData("ask", "still here", {},
                [&](const QPointer<PeerNetConnect>&, const QSharedPointer<PeerNetPackage>& package) {
                    // Stored before the atomic count goes up, so the test may read reply once it
                    // sees 1.
                    reply = package->payloadData;
                    ++replies;
                });
        });
        QTRY_COMPARE_WITH_TIMEOUT(replies.load(), 1, fuzzWaitMs);
        QCOMPARE(reply, QByteArray("still here!"));

        QByteArray content(20000, Qt::Uninitialized);
        // The pattern repeats only every 256 bytes (index 37 gives 259, stored as 3), so bytes
        // shifted by less than that fail the comparison.
        for (int i = 0; i < content.size(); ++i)
            content[i] = char(i * 7);
        const QString small = source.filePath(QStringLiteral("well-behaved.bin"));
        {
            QFile file(small);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(content), qint64(content.size()));
        }
        std::atomic<int> stored{0};
        client.onThread([&] {
            connect->sendFileData("store", QFileInfo(small), {},
                [&](const QPointer<PeerNetConnect>&, const QSharedPointer<PeerNetPackage>& package) {
                    // Any other answer leaves the count at 0 and the wait below times out.
                    if (package->payloadData == "stored")
                        ++stored;
                });
        });
        QTRY_COMPARE_WITH_TIMEOUT(stored.load(), 1, fuzzWaitMs);
        // Read without polling: the file must be complete by the time "stored" arrives. It is
        // looked up in the target folder, apart from the source, so the original cannot be
        // mistaken for the copy.
        QFile landed(QDir(folder).filePath(QStringLiteral("well-behaved.bin")));
        QVERIFY(landed.open(QIODevice::ReadOnly));
        QCOMPARE(landed.readAll(), content);
        // Neither the request nor the transfer may have cost the client its connection.
        QCOMPARE(client.readyToDelete.load(), 0);
    }
};

KBAY_TEST_GUILESS_MAIN(tst_PeerNetStreamFuzz)
#include "tst_PeerNetStreamFuzz.moc"
