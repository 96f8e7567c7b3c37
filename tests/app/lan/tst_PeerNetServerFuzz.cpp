#include "LanTestServices.h"
#include "LanTestStreamMaker.h"
#include "LanTestTls.h"
#include "PeerNetPackage.h"
#include "PeerNetPeerPolicy.h"
#include "TestMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <random>

namespace {

constexpr int serverFuzzInputs = 20000;
// Batches start while less than this has passed, so the run, with its last
// checks, stays within a minute.
constexpr qint64 serverFuzzBudgetMs = 50000;
constexpr int serverFuzzConnections = 8;
// What a well-behaved client allows a request and a file after each batch.
constexpr int wellBehavedWaitMs = 5000;

qint64 residentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

QByteArray pairingRequest(qint32 randomFlag)
{
    const auto packages = PeerNetPackage::createPackagesFromPayloadData(PeerNetPeerPolicy::pairingRequestAction(),
        "{\"name\":\"fuzz\"}", {}, randomFlag, -1, false);
    return packages.first()->wireBytes();
}

} // namespace

// Random and mutated packages (valid requests, chunk chains and files with
// flipped bytes, cut lengths, duplicated headers, changed counts, and noise)
// from approved and unapproved certificates over concurrent connections, some
// dropped abruptly, at a server with a processor and file transfer. After each
// batch a well-behaved client completes a request and a 100 KiB file within
// 5 s. A crash, a hang, a server that stops serving under garbage, a file
// written outside the receive folder or memory that grows with the inputs
// would show here. KBAY_LAN_FUZZ_SEED repeats a run.
class tst_PeerNetServerFuzz : public QObject
{
    Q_OBJECT

private slots:
    void garbageLeavesTheServerServing()
    {
        using namespace LanTestFuzz;
        const quint32 seed = fuzzSeed();
        qInfo("LAN server fuzz: seed %u (%s=%u repeats this run), at most %d inputs or %lld ms", seed,
            fuzzSeedVariable, seed, serverFuzzInputs, serverFuzzBudgetMs);

        QTemporaryDir root;
        QTemporaryDir source;
        QVERIFY(root.isValid() && source.isValid());
        const QString receive = QDir(root.path()).filePath(QStringLiteral("receive"));
        QVERIFY(QDir().mkpath(receive));
        QFile::setPermissions(receive, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

        LanTestEchoProcessor processor;
        const auto server = LanTestServices::server(true);
        server->connectSettings()->setFilePathProviderToDir(receive);
        server->registerProcessor(&processor);
        QVERIFY(server->begin());
        const quint16 port = server->listeningPort();

        const auto client = LanTestServices::client(true);
        client->connectSettings()->waitReplyTimeoutMs = wellBehavedWaitMs;
        client->connectSettings()->connectToHostTimeoutMs = wellBehavedWaitMs;
        client->clientSettings()->onDemandConnectWaitTime = wellBehavedWaitMs;
        QVERIFY(client->begin());

        const QString metadataFile = source.filePath(QStringLiteral("fuzz.bin"));
        {
            QFile file(metadataFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(100, 'f'));
        }
        QByteArray content(100 * 1024, Qt::Uninitialized);
        for (int i = 0; i < content.size(); ++i)
            content[i] = char(i * 11 + 3);
        StreamMaker maker(seed, metadataFile);
        std::mt19937 random(seed ^ 0x5eed);

        QElapsedTimer elapsed;
        elapsed.start();
        int inputs = 0;
        int batch = 0;
        // The library logs every refusal; thousands of lines would drown the run.
        const QtMessageHandler previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        const auto restoreLog = qScopeGuard([previous] { qInstallMessageHandler(previous); });
        while (inputs < serverFuzzInputs && elapsed.elapsed() < serverFuzzBudgetMs) {
            QList<QSharedPointer<LanTestTls::RawLink>> sockets;
            for (int index = 0; index < serverFuzzConnections; ++index) {
                const bool approved = index % 2 == 0;
                const auto socket =
                    LanTestTls::connectRaw(approved ? LanTestTls::client() : LanTestTls::stranger(), port);
                if (!socket)
                    continue;
                QByteArray stream;
                if (!approved && random() % 4 == 0)
                    stream.append(pairingRequest(1 + int(random() % 999999)));
                for (int streams = 1 + int(random() % 6); streams > 0 && inputs < serverFuzzInputs; --streams) {
                    stream.append(maker.stream(StreamMaker::Mutation(random() % StreamMaker::MutationCount)));
                    ++inputs;
                }
                socket->write(stream);
                sockets.append(socket);
            }
            // Every connection writes at once; the server may close any first.
            QElapsedTimer writing;
            writing.start();
            for (bool pending = true; pending && writing.elapsed() < 10000;) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
                pending = false;
                for (const auto& socket : qAsConst(sockets))
                    pending = pending || (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() > 0);
            }
            for (const auto& socket : qAsConst(sockets)) {
                if (random() % 3 == 0)
                    socket->abort();
                else
                    socket->disconnectFromHost();
            }
            sockets.clear();

            const QByteArray what = QStringLiteral("batch %1 after %2 inputs, seed %3").arg(batch).arg(inputs).arg(seed).toUtf8();
            QSharedPointer<PeerNetPackage> reply;
            QVERIFY2(client->waitForSendVariantMapData(LanTestServices::host(), port, "echo", {{"batch", batch}}, {},
                         [&](const QPointer<PeerNetConnect>&, const QSharedPointer<PeerNetPackage>& package) {
                             reply = package;
                         },
                         {}),
                what.constData());
            QCOMPARE(QJsonDocument::fromJson(reply->payloadData).object().value("batch").toInt(), batch);
            const QString name = QStringLiteral("good-%1.bin").arg(batch);
            const QString path = source.filePath(name);
            {
                QFile file(path);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write(content);
            }
            QVERIFY2(client->waitForSendFileData(LanTestServices::host(), port, "store", QFileInfo(path), {}, {}, {}),
                what.constData());
            QFile landed(QDir(receive).filePath(name));
            QVERIFY2(landed.open(QIODevice::ReadOnly), what.constData());
            QVERIFY2(landed.readAll() == content, what.constData());
            ++batch;
        }
        qInstallMessageHandler(previous);
        std::fprintf(stderr, "LAN server fuzz: %d inputs in %d batches, %lld ms, resident memory %lld MiB\n", inputs,
            batch, static_cast<long long>(elapsed.elapsed()), static_cast<long long>(residentBytes() / (1024 * 1024)));
        // Nothing beside the receive folder, and only regular files in it.
        QCOMPARE(QDir(root.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System),
            QStringList{QStringLiteral("receive")});
        for (const QFileInfo& entry :
            QDir(receive).entryInfoList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System))
            QVERIFY2(entry.isFile() && !entry.isSymLink(), qPrintable(entry.filePath()));
        // Bounded: the inputs are small and each connection's holdings go with it.
        QVERIFY(residentBytes() < 3LL * 1024 * 1024 * 1024);
    }
};

KBAY_TEST_GUILESS_MAIN(tst_PeerNetServerFuzz)
#include "tst_PeerNetServerFuzz.moc"
