#include "LanTestEndpoint.h"
#include "LanTestPeer.h"
#include "LanTestTls.h"
#include "PeerNetPackage.h"
#include "TestMain.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>

// The library against the foreign peer, a program written from the wire format
// alone: a fault that both ends of our own code share (a field out of place, a
// wrong range, a chunk not pulled) shows here although our tests of one
// connection against another pass. Every case runs over TLS, the peer with a
// certificate of its own (Python's ssl module), and plain with "lanRequireTls"
// off.
class tst_PeerNetForeignPeer : public QObject
{
    Q_OBJECT

    static constexpr int foreignWaitMs = 60000;
    static constexpr qint64 foreignMib = 1048576;

    static QByteArray patternOf(int size, int seed)
    {
        // The peer's own test bytes ("pattern" with a seed).
        QByteArray block(251, Qt::Uninitialized);
        for (int i = 0; i < 251; ++i)
            block[i] = char((i * 7 + seed) % 251);
        QByteArray bytes;
        bytes.reserve(size + 251);
        while (bytes.size() < size)
            bytes += block;
        bytes.truncate(size);
        return bytes;
    }

    static QString sha256Of(const QByteArray& bytes)
    {
        return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    }

    static void addSchemes()
    {
        QTest::addColumn<bool>("tls");
        QTest::newRow("tls") << true;
        QTest::newRow("plain") << false;
    }

    // Our side's scheme for the row: the endpoint's own over TLS, else plain.
    static QSharedPointer<PeerNetTls> schemeFor(LanTestEndpoint& endpoint, bool tls)
    {
        if (!tls)
            endpoint.settings->tls = LanTestTls::plain();
        return endpoint.settings->tls;
    }

private slots:
    void libraryRequestToThePeer_data() { addSchemes(); }
    void peerRequestToTheLibrary_data() { addSchemes(); }
    void peerFileToTheLibrary_data() { addSchemes(); }

    // A 3 MiB request from the library reaches the peer as one message of three
    // pulled chunks, with its target and append data, and the peer's echo comes
    // back as the request's reply.
    void libraryRequestToThePeer()
    {
        QFETCH(bool, tls);
        QTemporaryDir folder;
        LanTestEndpoint client(1, 999999999);
        const QSharedPointer<PeerNetTls> ours = schemeFor(client, tls);
        LanTestPeer peer;
        QVERIFY2(peer.start(QStringList{"server", "--receive-dir", folder.path()} + LanTestTls::foreignPeerArguments(ours)),
                 qPrintable(peer.errorText()));
        client.connectTo(peer.port());
        QTRY_COMPARE_WITH_TIMEOUT(client.connectedCount.load(), 1, foreignWaitMs);

        const QByteArray payload = patternOf(3 * foreignMib, 5);
        std::atomic<int> replies{0};
        std::atomic<int> failures{0};
        QByteArray reply;
        const qint32 flag = client.firstConnect()->sendPayloadData(
            "echo", payload, {{"n", 1}},
            [&](const QPointer<PeerNetConnect>&, const QSharedPointer<PeerNetPackage>& package) {
                reply = package->payloadData;
                replies.fetch_add(1);
            },
            [&](const QPointer<PeerNetConnect>&) { failures.fetch_add(1); });
        QVERIFY(flag > 0);

        const QJsonObject message = peer.waitFor("message", {{"flag", flag}});
        QCOMPARE(message.value("size").toInt(), int(payload.size()));
        QCOMPARE(message.value("sha256").toString(), sha256Of(payload));
        QCOMPARE(message.value("target").toString(), QStringLiteral("echo"));
        QCOMPARE(message.value("appendData").toObject().value("n").toInt(), 1);
        QCOMPARE(peer.events("receiving").size(), 3);
        QTRY_COMPARE_WITH_TIMEOUT(replies.load(), 1, foreignWaitMs);
        QCOMPARE(reply, payload);
        QCOMPARE(failures.load(), 0);
        QCOMPARE(client.firstConnect()->isPeerTrusted(), tls);
    }

    // The peer's 3 MiB request to a library server: the server pulls the chunks,
    // receives the message whole and its reply reaches the peer under the
    // request's flag.
    void peerRequestToTheLibrary()
    {
        QFETCH(bool, tls);
        LanTestEndpoint server(1000000000, 1999999999);
        const QSharedPointer<PeerNetTls> ours = schemeFor(server, tls);
        server.onReceived = [](const QPointer<PeerNetConnect>& connect, const QSharedPointer<PeerNetPackage>& package) {
            connect->replyPayloadData(package->randomFlag, package->payloadData + "!");
        };
        const quint16 port = server.listen();
        QTemporaryDir folder;
        LanTestPeer peer;
        QVERIFY2(peer.start(QStringList{"client", "--port", QString::number(port), "--receive-dir", folder.path()}
                            + LanTestTls::foreignPeerArguments(ours)),
                 qPrintable(peer.errorText()));
        peer.command({{"cmd", "send"}, {"target", "ask"}, {"pattern", 3 * foreignMib}, {"seed", 2},
                      {"waitReply", true}, {"appendData", QJsonObject{{"k", "v"}}}});
        const int flag = peer.waitFor("sent").value("flag").toInt();
        QVERIFY(flag > 0);
        const QJsonObject reply = peer.waitFor("reply", {{"flag", flag}});
        const QByteArray payload = patternOf(3 * foreignMib, 2);
        QCOMPARE(reply.value("sha256").toString(), sha256Of(payload + "!"));

        const auto received = server.received();
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.first()->targetActionFlag(), QStringLiteral("ask"));
        QCOMPARE(received.first()->appendData().value("k").toString(), QStringLiteral("v"));
        QCOMPARE(received.first()->payloadData, payload);
        // The peer sent the later two chunks only when asked.
        QCOMPARE(peer.events("sending").size(), 3);
    }

    // A 2.5 MiB file from the peer lands in the folder the library's settings
    // chose, whole, with the sender's modification time, pulled chunk by chunk.
    void peerFileToTheLibrary()
    {
        QFETCH(bool, tls);
        QTemporaryDir source;
        QTemporaryDir target;
        LanTestEndpoint server(1000000000, 1999999999);
        const QSharedPointer<PeerNetTls> ours = schemeFor(server, tls);
        server.settings->fileTransferEnabled = true;
        server.settings->setFilePathProviderToDir(target.path());
        const QByteArray content = patternOf(5 * foreignMib / 2, 9);
        const QString path = source.filePath("sent.bin");
        const QDateTime modified = QDateTime::fromSecsSinceEpoch(1600000000, Qt::UTC);
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(content), qint64(content.size()));
            QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
        }
        const quint16 port = server.listen();
        LanTestPeer peer;
        QVERIFY2(peer.start(QStringList{"client", "--port", QString::number(port), "--receive-dir", source.path()}
                            + LanTestTls::foreignPeerArguments(ours)),
                 qPrintable(peer.errorText()));
        peer.command({{"cmd", "sendFile"}, {"path", path}, {"target", "save"}});
        QTRY_COMPARE_WITH_TIMEOUT(server.received().size(), 1, foreignWaitMs);
        const QSharedPointer<PeerNetPackage> first = server.received().first();
        QCOMPARE(first->targetActionFlag(), QStringLiteral("save"));
        QCOMPARE(first->localFilePath, target.filePath("sent.bin"));
        QFile landed(target.filePath("sent.bin"));
        QVERIFY(landed.open(QIODevice::ReadOnly));
        QCOMPARE(sha256Of(landed.readAll()), sha256Of(content));
        QCOMPARE(QFileInfo(landed.fileName()).lastModified().toUTC(), modified);
        // The peer tells of its third chunk after writing it: the line may
        // come after the file is complete here.
        QTRY_COMPARE_WITH_TIMEOUT(peer.events("sending").size(), 3, foreignWaitMs);
    }
};

KBAY_TEST_GUILESS_MAIN(tst_PeerNetForeignPeer)
#include "tst_PeerNetForeignPeer.moc"
