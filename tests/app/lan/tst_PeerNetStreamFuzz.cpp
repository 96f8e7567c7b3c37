#include "LanTestFuzzSeed.h"
#include "LanTestPoolSide.h"
#include "LanTestTls.h"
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

constexpr int fuzzWaitMs = 60000;
constexpr int fuzzStreamCount = 64;
const char* const fuzzSeedVariable = LanTestFuzzSeed::variable;

quint32 fuzzSeed()
{
    return LanTestFuzzSeed::seed();
}

// The bytes of valid streams, one entry a package, and their mutations.
class StreamMaker
{
public:
    explicit StreamMaker(quint32 seed, const QString& fileForMetadata)
        : m_random(seed)
        , m_file(fileForMetadata)
    {
    }

    int below(int bound) { return int(std::uniform_int_distribution<int>(0, bound - 1)(m_random)); }

    QByteArray noise()
    {
        // Up to 96 KiB: past the 64 KiB of stray bytes allowed in a row.
        QByteArray bytes(1 + below(96 * 1024), Qt::Uninitialized);
        for (char& byte : bytes)
            byte = char(below(256));
        return bytes;
    }

    // One valid message, request or file chunk as its packages.
    QList<QByteArray> validPackages()
    {
        const qint32 flag = 1 + below(999999);
        QByteArray payload(below(6000), Qt::Uninitialized);
        for (int i = 0; i < payload.size(); ++i)
            payload[i] = char(below(4) ? 'a' + (i % 7) : below(256));
        QList<QSharedPointer<PeerNetPackage>> packages;
        switch (below(5)) {
        case 0:
            packages = PeerNetPackage::createPackagesFromPayloadData("echo", payload, {}, flag, -1, false);
            break;
        case 1:
            packages = PeerNetPackage::createPackagesFromPayloadData("echo", payload, {}, flag, 1 + below(2000), false);
            break;
        case 2:
            packages = PeerNetPackage::createPackagesFromPayloadData("echo", payload, {{"k", "v"}}, flag, -1, true);
            break;
        case 3:
            packages.append(PeerNetPackage::createFileDataPackage("save", QFileInfo(m_file), payload, {}, flag, below(2)));
            break;
        default:
            packages.append(below(2) ? PeerNetPackage::createDataRequestPackage(flag)
                                     : PeerNetPackage::createFileDataRequestPackage(flag));
            break;
        }
        QList<QByteArray> wire;
        for (const QSharedPointer<PeerNetPackage>& package : packages)
            wire.append(package->wireBytes());
        return wire;
    }

    enum Mutation { FlipBytes, CutLength, DuplicateHeader, ChangeCount, Noise, MutationCount };

    QByteArray stream(Mutation mutation)
    {
        if (mutation == Noise)
            return noise();
        QList<QByteArray> packages;
        for (int messages = 1 + below(3); messages > 0; --messages)
            packages.append(validPackages());
        const int target = below(packages.size());
        QByteArray& package = packages[target];
        switch (mutation) {
        case FlipBytes:
            for (int flips = 1 + below(8); flips > 0; --flips) {
                const int at = below(package.size());
                package[at] = char(package.at(at) ^ (1 << below(8)));
            }
            break;
        case CutLength: {
            // A size field says more or less than follows, or the package is cut off.
            static const int sizeFields[] = {7, 11, 16, 20};
            const int field = sizeFields[below(4)];
            const qint32 was = readInt(package, field);
            const qint32 now = below(3) == 0 ? qint32(m_random()) : was + below(64) - 32;
            writeInt(package, field, now);
            if (below(2))
                package.truncate(below(package.size()));
            break;
        }
        case DuplicateHeader: {
            const QByteArray header = package.left(PeerNetPackage::headerSize);
            const int at = below(2) ? 0 : below(package.size() + 1);
            package.insert(at, header);
            break;
        }
        case ChangeCount: {
            // Totals that disagree with the parts, a part sent twice or left out.
            const int choice = below(3);
            if (choice == 0)
                writeInt(package, 16, readInt(package, 16) + 1 + below(5000));
            else if (choice == 1)
                packages.insert(target, package);
            else if (packages.size() > 1)
                packages.removeAt(target);
            break;
        }
        default:
            break;
        }
        QByteArray bytes;
        for (const QByteArray& part : packages)
            bytes.append(part);
        return bytes;
    }

private:
    static qint32 readInt(const QByteArray& bytes, int at)
    {
        qint32 value = 0;
        if (bytes.size() >= at + 4)
            std::memcpy(&value, bytes.constData() + at, 4);
        return qFromLittleEndian(value);
    }
    static void writeInt(QByteArray& bytes, int at, qint32 value)
    {
        if (bytes.size() < at + 4)
            return;
        const qint32 little = qToLittleEndian(value);
        std::memcpy(bytes.data() + at, &little, 4);
    }

    std::mt19937 m_random;
    QString m_file;
};

const char* mutationName(int mutation)
{
    static const char* names[] = {"flipped bytes", "cut length", "duplicated header", "changed count", "noise"};
    return names[mutation];
}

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
        QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        for (int index = 0; index < fuzzStreamCount; ++index) {
            const int mutation = index % StreamMaker::MutationCount;
            const QByteArray stream = maker.stream(StreamMaker::Mutation(mutation));
            const QByteArray what = QStringLiteral("stream %1 (%2, %3 bytes), seed %4")
                                        .arg(index).arg(mutationName(mutation)).arg(stream.size()).arg(seed).toUtf8();
            const QSharedPointer<QSslSocket> raw = LanTestTls::connectRaw(LanTestTls::client(), port, fuzzWaitMs);
            QVERIFY2(raw, what.constData());
            raw->write(stream);
            // The server may close first, on a stream it refuses.
            raw->waitForBytesWritten(fuzzWaitMs);
            raw->disconnectFromHost();
            // Whether the stream closed it or our end did, the accepted
            // connection goes, and only it.
            QTRY_VERIFY2_WITH_TIMEOUT(server.readyToDelete.load() == index + 1, what.constData(), fuzzWaitMs);
            QVERIFY2(client.readyToDelete.load() == 0, what.constData());
        }
        qInstallMessageHandler(previous);
        QTRY_COMPARE_WITH_TIMEOUT(server.connectCount(), 1, fuzzWaitMs);

        const QPointer<PeerNetConnect> connect = client.pool->connectForHostAndPort("127.0.0.1", port);
        QVERIFY(connect);
        std::atomic<int> replies{0};
        QByteArray reply;
        client.onThread([&] {
            connect->sendPayloadData("ask", "still here", {},
                [&](const QPointer<PeerNetConnect>&, const QSharedPointer<PeerNetPackage>& package) {
                    reply = package->payloadData;
                    ++replies;
                });
        });
        QTRY_COMPARE_WITH_TIMEOUT(replies.load(), 1, fuzzWaitMs);
        QCOMPARE(reply, QByteArray("still here!"));

        QByteArray content(20000, Qt::Uninitialized);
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
                    if (package->payloadData == "stored")
                        ++stored;
                });
        });
        QTRY_COMPARE_WITH_TIMEOUT(stored.load(), 1, fuzzWaitMs);
        QFile landed(QDir(folder).filePath(QStringLiteral("well-behaved.bin")));
        QVERIFY(landed.open(QIODevice::ReadOnly));
        QCOMPARE(landed.readAll(), content);
        QCOMPARE(client.readyToDelete.load(), 0);
    }
};

KBAY_TEST_GUILESS_MAIN(tst_PeerNetStreamFuzz)
#include "tst_PeerNetStreamFuzz.moc"
