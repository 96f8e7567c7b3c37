#include "ClipboardTestOwner.h"
#include "ClipboardTestTree.h"
#include "KOLEClipboardClient.h"
#include "KOLEClipboardFileServer.h"
#include "KOLEClipboardMsgServer.h"
#include "KOLEClipboardReceiveFolder.h"
#include "LanTestLog.h"
#include "LanTestTls.h"
#include "PeerNetClient.h"
#include "PeerNetPackage.h"

#include "TestMain.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTest>

// The clipboard messages over the real LAN library on 127.0.0.1: the replies and
// signals of the message server, what it refuses, and the file server that
// takes only the file it awaits.
class tst_KOLEClipboardProtocol : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test finds these slots by name. A slot ending in _data runs before init, so its rows may
    // use tree_ and shared_, which initTestCase fills, but not server_ or asker_, which do not
    // exist yet at that point.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void replies_data();
    void replies();
    void requireFileIsServedOnlyToTheRequester_data();
    void requireFileIsServedOnlyToTheRequester();
    void anotherAddressGetsNothing();
    void theClientBuildsThePayloads();
    void theFileServerTakesTheAwaitedFile();
    void theFileServerRefusesWhatItDidNotAsk_data();
    void theFileServerRefusesWhatItDidNotAsk();

private:
    // The reply payload to one request, or a null array when none came.
    QByteArray ask(const QString& action, const QByteArray& payload);

    // Holds the files on disk that shared_ points to, so it has to live as long as requests name
    // those paths.
    ClipboardTestTree tree_;
    KClipboardFiles shared_;
    KOLEClipboardEndpoints endpoints_;
    // Replaced in the middle of anotherAddressGetsNothing; a spy made on the old server does not
    // see the signals of the new one.
    std::unique_ptr<KOLEClipboardMsgServer> server_;
    QSharedPointer<PeerNetClient> asker_;
};

namespace {
QByteArray json(const QVariantMap& map)
{
    return QJsonDocument(QJsonObject::fromVariantMap(map)).toJson(QJsonDocument::Compact);
}

// Input that is no JSON object, a null reply included, gives an empty map, and
// value("succeed").toBool() on that reads as false.
QVariantMap parsed(const QByteArray& reply)
{
    return QJsonDocument::fromJson(reply).object().toVariantMap();
}

QString local()
{
    return QStringLiteral("127.0.0.1");
}
} // namespace

void tst_KOLEClipboardProtocol::initTestCase()
{
    useOwnCacheFolder();
    // Both sides are installations that approved each other.
    PeerNetTls::install(LanTestTls::server());
    // The content is six bytes long, the size the refusal test later announces for a.txt.
    tree_.write(QStringLiteral("shared/a.txt"), "shared");
    // Exists on disk but stays out of shared_, so a request for it tests the list and not the
    // file's presence.
    tree_.write(QStringLiteral("unshared.txt"), "private");
    // Copying the folder yields two entries: the folder itself at index 0 and a.txt at index 1.
    // The tests rely on that order when they use list.at(1).
    shared_ = tree_.copy({QStringLiteral("shared")});
}

void tst_KOLEClipboardProtocol::cleanupTestCase()
{
    PeerNetTls::install(nullptr);
}

void tst_KOLEClipboardProtocol::init()
{
    endpoints_ = KOLEClipboardEndpoints();
    endpoints_.localIp = local();
    // Port 0 lets the system pick a free port, so the tests ask listeningPort() for the real one
    // after begin.
    endpoints_.localMsgPort = 0;
    endpoints_.remoteIp = local();
    // Base of the peer's file ports. A requireFile may name this port or the two after it, 45333
    // to 45335.
    endpoints_.remoteFilePort = 45333;
    server_ = std::make_unique<KOLEClipboardMsgServer>(endpoints_);
    QVERIFY(server_->begin());
    server_->setSharedFiles(shared_);
    asker_ = PeerNetClient::createClient(false);
    // One row expects no reply at all; this keeps that wait to two seconds.
    asker_->connectSettings()->waitReplyTimeoutMs = 2000;
    QVERIFY(asker_->begin());
}

void tst_KOLEClipboardProtocol::cleanup()
{
    // The asker goes first, while the server it talked to still exists.
    asker_.reset();
    server_.reset();
}

// Blocks until the reply came or the wait ended. The callback writes to locals by reference, which
// works because the call waits for the reply before this function returns.
QByteArray tst_KOLEClipboardProtocol::ask(const QString& action, const QByteArray& payload)
{
    QByteArray reply;
    bool replied = false;
    asker_->waitForSendPayloadData(local(), server_->listeningPort(), action, payload, {},
                                   [&](const QPointer<PeerNetConnect>&, const QSharedPointer<PeerNetPackage>& package) {
                                       reply = package->payloadData;
                                       replied = true;
                                   },
                                   {});
    // Keeps "no reply" apart from "reply without bytes": the first returns a null array, the
    // second an empty one that is not null. The replies test depends on isNull() for this.
    return replied ? (reply.isNull() ? QByteArray("") : reply) : QByteArray();
}

void tst_KOLEClipboardProtocol::replies_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QByteArray>("payload");
    // A null array here means that no reply may come.
    QTest::addColumn<QByteArray>("reply");
    // Position in the spies list of replies(): 0 text, 1 image, 2 files, 3 device array, 4
    // requireFile, and -1 for no signal.
    QTest::addColumn<int>("signalIndex");

    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage(3, 2, QImage::Format_RGB32).save(&buffer, "PNG");

    const QByteArray ok = R"({"message":"","succeed":true})";
    QTest::newRow("text") << "SetClipboardToText" << json({{"text", "hi"}}) << ok << 0;
    QTest::newRow("empty text") << "SetClipboardToText" << json({{"text", ""}})
                                << QByteArray(R"({"message":"text.isEmpty","succeed":false})") << -1;
    QTest::newRow("no text") << "SetClipboardToText" << QByteArray("not json")
                             << QByteArray(R"({"message":"text.isEmpty","succeed":false})") << -1;
    QTest::newRow("image") << "SetClipboardToImage" << png << ok << 1;
    QTest::newRow("no image bytes") << "SetClipboardToImage" << QByteArray()
                                    << QByteArray(R"({"message":"received.isEmpty","succeed":false})") << -1;
    // The server does not refuse bytes it cannot decode: it replies success and its signal carries
    // a null image.
    QTest::newRow("bytes that are no image") << "SetClipboardToImage" << QByteArray("xyz") << ok << 1;
    QTest::newRow("files") << "SetClipboardToFiles"
                           << json({{"ip", "127.0.0.1"}, {"port", 45334},
                                    {"filePath", shared_.toJson().toVariantMap()}})
                           << ok << 2;
    // A missing list is no error either; the signal then carries an empty one.
    QTest::newRow("files without a list") << "SetClipboardToFiles" << json({{"ip", "127.0.0.1"}, {"port", 45334}})
                                          << ok << 2;
    // An empty payload is accepted here, unlike for text and image, and the reply is a bare object
    // without "succeed".
    QTest::newRow("device array") << "SetDeviceArray" << QByteArray() << QByteArray("{}") << 3;
    QTest::newRow("shared file") << "requireFile"
                                 << json({{"ip", "127.0.0.1"}, {"port", 45334},
                                          {"filePath", shared_.list.at(1).fullPath()}})
                                 << ok << 4;
    // The path names a real file, so "not found file" comes from its absence in the shared list.
    QTest::newRow("existing unshared file")
        << "requireFile" << json({{"ip", "127.0.0.1"}, {"port", 45334}, {"filePath", tree_.path("unshared.txt")}})
        << QByteArray(R"({"message":"not found file","succeed":false})") << -1;
    // Action names are matched with their case; a lower-case first letter makes the action
    // unknown.
    QTest::newRow("action in other case") << "setClipboardToText" << json({{"text", "hi"}}) << QByteArray() << -1;
}

// Catches a reply other than the table's, a signal on a refused request or a
// missing one, and an unknown action answered.
void tst_KOLEClipboardProtocol::replies()
{
    QFETCH(QString, action);
    QFETCH(QByteArray, payload);
    QFETCH(QByteArray, reply);
    QFETCH(int, signalIndex);
    QSignalSpy text(server_.get(), &KOLEClipboardMsgServer::sigSetClipboardToText);
    QSignalSpy image(server_.get(), &KOLEClipboardMsgServer::sigSetClipboardToImage);
    QSignalSpy files(server_.get(), &KOLEClipboardMsgServer::sigSetClipboardToFiles);
    QSignalSpy device(server_.get(), &KOLEClipboardMsgServer::sigDeviceArray);
    QSignalSpy require(server_.get(), &KOLEClipboardMsgServer::sigSendRequireFile);
    const QList<QSignalSpy*> spies{&text, &image, &files, &device, &require};

    // The spies are counted right after the reply without further waiting, so the server has to
    // emit its signal by the time the reply is in.
    const QByteArray answered = ask(action, payload);
    if (reply.isNull())
        QVERIFY(answered.isNull());
    else
        QCOMPARE(parsed(answered), parsed(reply));
    // The parsed comparison above would also accept an unreadable reply, since both sides become
    // empty maps; the exact bytes settle it.
    if (reply == "{}")
        QCOMPARE(answered, QByteArray("{}"));
    // Checks the silent signals too: with signalIndex 2 the counts must be 0, 0, 1, 0, 0, and with
    // -1 all five are 0.
    for (int i = 0; i < spies.size(); ++i)
        QCOMPARE(spies.at(i)->count(), i == signalIndex ? 1 : 0);

    if (action == QLatin1String("SetClipboardToText") && signalIndex == 0)
        QCOMPARE(text.at(0).at(0).toString(), QStringLiteral("hi"));
    // The PNG row must decode to an image, the "xyz" row must not.
    if (signalIndex == 1)
        QCOMPARE(image.at(0).at(0).value<QImage>().isNull(), payload == "xyz");
    if (signalIndex == 2) {
        const KClipboardFiles list = files.at(0).at(0).value<KClipboardFiles>();
        // With a list the entries are the folder and a.txt; without one there are none.
        QCOMPARE(list.list.size(), payload.contains("filePath") ? 2 : 0);
        QCOMPARE(files.at(0).at(1).toString(), QStringLiteral("127.0.0.1"));
        QCOMPARE(files.at(0).at(2).toInt(), 45334);
    }
    if (signalIndex == 4)
        QCOMPARE(require.at(0), QVariantList({"127.0.0.1", 45334, shared_.list.at(1).fullPath()}));
}

void tst_KOLEClipboardProtocol::requireFileIsServedOnlyToTheRequester_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("served");
    QTest::newRow("first file port") << "127.0.0.1" << 45333 << true;
    QTest::newRow("third file port") << "127.0.0.1" << 45335 << true;
    // 45333 + 3 lies just past the last accepted port.
    QTest::newRow("a fourth port") << "127.0.0.1" << 45336 << false;
    QTest::newRow("the message port") << "127.0.0.1" << 33333 << false;
    QTest::newRow("another address") << "127.0.0.2" << 45333 << false;
    QTest::newRow("a host elsewhere") << "192.0.2.9" << 45333 << false;
}

// A request naming another address or port would aim this PC's file at a
// machine of the requester's choice.
void tst_KOLEClipboardProtocol::requireFileIsServedOnlyToTheRequester()
{
    QFETCH(QString, ip);
    QFETCH(int, port);
    QFETCH(bool, served);
    QSignalSpy require(server_.get(), &KOLEClipboardMsgServer::sigSendRequireFile);
    // The rows all ask for the same shared file, which leaves the address and port as the only
    // reason for a refusal.
    const QVariantMap reply =
        parsed(ask("requireFile", json({{"ip", ip}, {"port", port}, {"filePath", shared_.list.at(1).fullPath()}})));
    QCOMPARE(reply.value("succeed").toBool(), served);
    QCOMPARE(require.count(), served ? 1 : 0);
}

// Only the paired peer is served: a request from any other address has no
// effect and causes no signal.
void tst_KOLEClipboardProtocol::anotherAddressGetsNothing()
{
    server_.reset();
    endpoints_.remoteIp = QStringLiteral("127.0.0.2");
    server_ = std::make_unique<KOLEClipboardMsgServer>(endpoints_);
    QVERIFY(server_->begin());
    // Shared again on the new server, so the requireFile below cannot be refused merely because
    // the file is unlisted.
    server_->setSharedFiles(shared_);
    QSignalSpy text(server_.get(), &KOLEClipboardMsgServer::sigSetClipboardToText);
    QSignalSpy files(server_.get(), &KOLEClipboardMsgServer::sigSetClipboardToFiles);
    QSignalSpy device(server_.get(), &KOLEClipboardMsgServer::sigDeviceArray);
    QSignalSpy require(server_.get(), &KOLEClipboardMsgServer::sigSendRequireFile);
    QCOMPARE(parsed(ask("SetClipboardToText", json({{"text", "hi"}}))).value("succeed").toBool(), false);
    QCOMPARE(parsed(ask("SetClipboardToFiles", json({{"ip", "127.0.0.1"}}))).value("succeed").toBool(), false);
    QCOMPARE(parsed(ask("SetDeviceArray", "x")).value("succeed").toBool(), false);
    QCOMPARE(parsed(ask("requireFile", json({{"ip", "127.0.0.1"}, {"port", 45333},
                                            {"filePath", shared_.list.at(1).fullPath()}})))
                 .value("succeed")
                 .toBool(),
             false);
    QCOMPARE(text.count() + files.count() + device.count() + require.count(), 0);

    // A peer id other than the one the endpoints name is refused the same way.
    server_.reset();
    // The address matches again, which leaves the peer id as the only difference.
    endpoints_.remoteIp = local();
    // The process runs with LanTestTls::server() installed, so the client's fingerprint belongs to
    // someone other than the asker.
    endpoints_.remotePeerId = LanTestTls::client()->identity().fingerprint();
    server_ = std::make_unique<KOLEClipboardMsgServer>(endpoints_);
    QVERIFY(server_->begin());
    QSignalSpy otherText(server_.get(), &KOLEClipboardMsgServer::sigSetClipboardToText);
    QCOMPARE(parsed(ask("SetClipboardToText", json({{"text", "hi"}}))).value("succeed").toBool(), false);
    QCOMPARE(otherText.count(), 0);
}

// What the client sends arrives as the server's signals: text, an image as PNG,
// a list with this side's address and file port, a requireFile that empties
// only its own slot's folder first.
void tst_KOLEClipboardProtocol::theClientBuildsThePayloads()
{
    KOLEClipboardEndpoints mine;
    mine.localIp = local();
    // The second of the three ports the server accepts from this peer, 45333 + 1; a port outside
    // that range would get the requireFile below refused.
    mine.localFilePort = 45334;
    mine.remoteFilePort = 34333;
    KOLEClipboardClient client(mine);
    // The server's port is known only after its begin, so it is set here instead of in the
    // endpoints.
    client.setRemote(local(), server_->listeningPort());
    QSignalSpy text(server_.get(), &KOLEClipboardMsgServer::sigSetClipboardToText);
    QSignalSpy image(server_.get(), &KOLEClipboardMsgServer::sigSetClipboardToImage);
    QSignalSpy files(server_.get(), &KOLEClipboardMsgServer::sigSetClipboardToFiles);
    QSignalSpy require(server_.get(), &KOLEClipboardMsgServer::sigSendRequireFile);
    QVERIFY(client.sendText(QStringLiteral("copied")));
    // sendText returns before the text has arrived; the macro runs the event loop until the signal
    // comes or a minute has passed.
    QTRY_COMPARE_WITH_TIMEOUT(text.count(), 1, 60000);
    QCOMPARE(text.at(0).at(0).toString(), QStringLiteral("copied"));
    QImage picture(5, 4, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    QVERIFY(client.sendImage(picture));
    QTRY_COMPARE_WITH_TIMEOUT(image.count(), 1, 60000);
    QCOMPARE(image.at(0).at(0).value<QImage>().size(), QSize(5, 4));
    QVERIFY(client.sendFiles(shared_));
    QTRY_COMPARE_WITH_TIMEOUT(files.count(), 1, 60000);
    QCOMPARE(files.at(0).at(0).value<KClipboardFiles>().list.at(1).fullPath(), shared_.list.at(1).fullPath());
    QCOMPARE(files.at(0).at(2).toInt(), 45334);

    const QString own = KOLEClipboardReceiveFolder::prepare(45334);
    const QString other = KOLEClipboardReceiveFolder::prepare(45335);
    // Puts a leftover into both slot folders, so the checks at the end can tell emptying one
    // folder from emptying both. Each file is closed when its loop pass ends.
    for (const QString& folder : {own, other}) {
        QFile stale(QDir(folder).filePath("stale.bin"));
        QVERIFY(stale.open(QIODevice::WriteOnly));
    }
    QVERIFY(client.requireFile(shared_.list.at(1).fullPath()));
    QTRY_COMPARE_WITH_TIMEOUT(require.count(), 1, 60000);
    QCOMPARE(require.at(0), QVariantList({"127.0.0.1", 45334, shared_.list.at(1).fullPath()}));
    QVERIFY(!QFileInfo::exists(QDir(own).filePath("stale.bin")));
    QVERIFY(QFileInfo::exists(QDir(other).filePath("stale.bin")));
}

// The awaited file reaches the buffer and the receive folder, and its sender
// hears success; bytes beyond the listed size are not taken.
void tst_KOLEClipboardProtocol::theFileServerTakesTheAwaitedFile()
{
    // 3145745 bytes, deliberately no multiple of a power-of-two block. The pattern repeats every
    // 251 bytes, so a block lost or moved by such a size shifts the values and shows in the
    // comparison.
    QByteArray big(3 * 1024 * 1024 + 17, '\0');
    for (int i = 0; i < big.size(); ++i)
        big[i] = char(i % 251);
    tree_.write(QStringLiteral("big.bin"), big);
    KOLEClipboardEndpoints receiving;
    receiving.localIp = local();
    // A concrete port is needed here, not 0, because the same number later names the receive
    // folder.
    receiving.localFilePort = clipboardTestFreePort();
    KOLEClipboardFileServer server(receiving);
    QVERIFY(server.begin());
    // Has to come before the send: a file nobody awaits is refused.
    server.awaitFile(local(), QStringLiteral("big.bin"), std::uint64_t(big.size()));

    KOLEClipboardClient sender(KOLEClipboardEndpoints{});
    QVERIFY(sender.sendFile(local(), server.listeningPort(), tree_.path("big.bin")));
    // Wait for the bytes first and for the sender second; sendingFile() turns false only when the
    // transfer is over on its side.
    QTRY_COMPARE_WITH_TIMEOUT(server.receiveBuffer().size(), big.size(), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(!sender.sendingFile(), 60000);
    QByteArray taken(big.size(), '\0');
    QCOMPARE(server.receiveBuffer().take(taken.data(), taken.size()), big.size());
    QVERIFY(taken == big);
    // The stored copy is checked by size only; the content was compared through the buffer.
    QFile stored(QDir(KOLEClipboardReceiveFolder::forPort(receiving.localFilePort)).filePath("big.bin"));
    QVERIFY(stored.open(QIODevice::ReadOnly));
    QCOMPARE(stored.size(), qint64(big.size()));

    // A list that says less than the file holds bounds what is buffered.
    server.awaitFile(local(), QStringLiteral("big.bin"), 1000);
    QVERIFY(sender.sendFile(local(), server.listeningPort(), tree_.path("big.bin")));
    // The buffer can hold its 1000 bytes long before the transfer ends. Waiting for the sender
    // gives surplus bytes the chance to show up, so the count below proves the bound.
    QTRY_VERIFY_WITH_TIMEOUT(!sender.sendingFile(), 60000);
    QCOMPARE(server.receiveBuffer().size(), 1000);
}

void tst_KOLEClipboardProtocol::theFileServerRefusesWhatItDidNotAsk_data()
{
    QTest::addColumn<bool>("awaits");
    QTest::addColumn<QString>("peer");
    QTest::addColumn<QString>("name");
    QTest::newRow("nothing asked") << false << "127.0.0.1" << "a.txt";
    QTest::newRow("another name") << true << "127.0.0.1" << "b.txt";
    QTest::newRow("another peer") << true << "127.0.0.2" << "a.txt";
}

// An unasked "sendFile", one under another name or from another address is
// neither buffered nor written into the receive folder.
void tst_KOLEClipboardProtocol::theFileServerRefusesWhatItDidNotAsk()
{
    QFETCH(bool, awaits);
    QFETCH(QString, peer);
    QFETCH(QString, name);
    KOLEClipboardEndpoints receiving;
    receiving.localIp = local();
    receiving.localFilePort = clipboardTestFreePort();
    KOLEClipboardFileServer server(receiving);
    QVERIFY(server.begin());
    if (awaits)
        server.awaitFile(peer, name, 6);
    const QString folder = KOLEClipboardReceiveFolder::forPort(receiving.localFilePort);
    // Removes a copy that an earlier run on the same port may have left, which would fail the last
    // check wrongly.
    QDir(folder).remove(QStringLiteral("a.txt"));

    // Set up before the send so that the refusal message cannot be missed.
    LanTestLog log;
    KOLEClipboardClient sender(KOLEClipboardEndpoints{});
    // True only says that the sending began; the refusal happens on the receiving side.
    QVERIFY(sender.sendFile(local(), server.listeningPort(), shared_.list.at(1).fullPath()));
    // The library refuses the file when it gets no place for it.
    QTRY_VERIFY_WITH_TIMEOUT(log.contains(QStringLiteral("File path is empty, fileName: a.txt")), 60000);
    // Meaningful only after the log line above: before the file was turned away, the buffer would
    // be empty in any case.
    QCOMPARE(server.receiveBuffer().size(), 0);
    QVERIFY(!QFileInfo::exists(QDir(folder).filePath(QStringLiteral("a.txt"))));
}

// The class is declared in a .cpp file, so the moc output for its Q_OBJECT has to be included
// after it.
KBAY_TEST_MAIN(tst_KOLEClipboardProtocol)
#include "tst_KOLEClipboardProtocol.moc"
