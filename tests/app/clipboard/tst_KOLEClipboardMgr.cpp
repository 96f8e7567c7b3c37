#include "ClipboardTestOwner.h"
#include "ClipboardTestTree.h"
#include "FakeOleClipboard.h"
#include "FakeSystemClipboard.h"
#include "KOLEClipboardClient.h"
#include "KOLEClipboardDll4Qt.h"
#include "KOLEClipboardFileServer.h"
#include "KOLEClipboardMgr.h"
#include "KOLEClipboardMsgServer.h"
#include "LanTestTls.h"

#include "TestMain.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

// The clipboard sharing manager over the real LAN library on 127.0.0.1, on the
// fake clipboard: the peer is a message server that records what arrives and a
// client that sends as the peer would.
class tst_KOLEClipboardMgr : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void nothingIsAppliedBeforeBeginOrAfterStop();
    void thePeersTextIsNotSentBack();
    void aCopyReachesThePeerInMode0();
    void mode1KeepsOnlyTheLatestChange();
    void pendingFilesAreSharedBeforeTheyLeave();
    void withNoFreeClientACopyIsDropped();
    void requestsAtOnceEachGetAClient();
    void deviceArraysPassThrough();

private:
    void makeManager(int mode);

    FakeSystemClipboard clipboard_;
    FakeOleClipboard oleClipboard_;
    KOLEClipboardEndpoints endpoints_;
    KOLEClipboardEndpoints peerEndpoints_;
    std::unique_ptr<KOLEClipboardMsgServer> peer_;
    std::unique_ptr<KOLEClipboardClient> peerClient_;
    std::unique_ptr<KOLEClipboardMgr> manager_;
};

void tst_KOLEClipboardMgr::initTestCase()
{
    useOwnCacheFolder();
    PeerNetTls::install(LanTestTls::server());
}

void tst_KOLEClipboardMgr::cleanupTestCase()
{
    PeerNetTls::install(nullptr);
}

void tst_KOLEClipboardMgr::init()
{
    SystemClipboard::install(&clipboard_);
    OleClipboard::install(&oleClipboard_);
    oleClipboard_.reset();
    clipboard_.clear();
    const QString local = QStringLiteral("127.0.0.1");
    peerEndpoints_ = KOLEClipboardEndpoints();
    peerEndpoints_.localIp = local;
    peerEndpoints_.localMsgPort = clipboardTestFreePort();
    peerEndpoints_.localFilePort = clipboardTestFreePort();
    peerEndpoints_.remoteIp = local;
    endpoints_ = KOLEClipboardEndpoints();
    endpoints_.localIp = local;
    endpoints_.localMsgPort = clipboardTestFreePort();
    endpoints_.localFilePort = clipboardTestFreePort();
    endpoints_.remoteIp = local;
    endpoints_.remoteMsgPort = peerEndpoints_.localMsgPort;
    endpoints_.remoteFilePort = peerEndpoints_.localFilePort;
    peerEndpoints_.remoteMsgPort = endpoints_.localMsgPort;
    peerEndpoints_.remoteFilePort = endpoints_.localFilePort;
    peer_ = std::make_unique<KOLEClipboardMsgServer>(peerEndpoints_);
    QVERIFY(peer_->begin());
    peerClient_ = std::make_unique<KOLEClipboardClient>(peerEndpoints_);
}

void tst_KOLEClipboardMgr::cleanup()
{
    manager_.reset();
    peerClient_.reset();
    peer_.reset();
    oleClipboard_.reset();
    OleClipboard::install(nullptr);
    SystemClipboard::install(nullptr);
}

void tst_KOLEClipboardMgr::makeManager(int mode)
{
    manager_ = std::make_unique<KOLEClipboardMgr>(endpoints_, mode);
}

// Until begin, and after stop, what the peer sends is neither applied nor
// logged; the peer still hears success.
void tst_KOLEClipboardMgr::nothingIsAppliedBeforeBeginOrAfterStop()
{
    makeManager(0);
    QSignalSpy log(manager_.get(), &KOLEClipboardMgr::sigLog);
    QSignalSpy received(manager_->msgServer(), &KOLEClipboardMsgServer::sigSetClipboardToText);
    peerClient_->sendText(QStringLiteral("early"));
    QTRY_COMPARE_WITH_TIMEOUT(received.count(), 1, 60000);
    QCoreApplication::processEvents();
    QCOMPARE(clipboard_.text(), QString());
    QCOMPARE(log.count(), 0);

    QVERIFY(manager_->begin());
    QVERIFY(!manager_->begin());
    peerClient_->sendText(QStringLiteral("in time"));
    QTRY_COMPARE_WITH_TIMEOUT(clipboard_.text(), QStringLiteral("in time"), 60000);

    manager_->stop();
    peerClient_->sendText(QStringLiteral("late"));
    QTRY_COMPARE_WITH_TIMEOUT(received.count(), 3, 60000);
    QCoreApplication::processEvents();
    QCOMPARE(clipboard_.text(), QStringLiteral("in time"));
}

// The peer's text put on this clipboard is reported by the watcher like a copy;
// sending it back would bounce one clipboard between the PCs for ever.
void tst_KOLEClipboardMgr::thePeersTextIsNotSentBack()
{
    makeManager(0);
    manager_->begin();
    QSignalSpy log(manager_.get(), &KOLEClipboardMgr::sigLog);
    QSignalSpy atPeer(peer_.get(), &KOLEClipboardMsgServer::sigSetClipboardToText);
    peerClient_->sendText(QStringLiteral("ping"));
    QTRY_COMPARE_WITH_TIMEOUT(clipboard_.text(), QStringLiteral("ping"), 60000);
    QCoreApplication::processEvents();
    QCOMPARE(log.count(), 1);
    QCOMPARE(log.at(0).at(0).toString(), QStringLiteral("[receive] "));

    // The user copies the same text afterwards: that one goes.
    clipboard_.setText(QStringLiteral("pong"));
    clipboard_.setText(QStringLiteral("ping"));
    QTRY_COMPARE_WITH_TIMEOUT(atPeer.count(), 2, 60000);
    QStringList arrived{atPeer.at(0).at(0).toString(), atPeer.at(1).at(0).toString()};
    arrived.sort();
    QCOMPARE(arrived, QStringList({"ping", "pong"}));
}

// Mode 0: a copied text, image and file list each reach the peer at once; the
// list is offered (shared) before it leaves.
void tst_KOLEClipboardMgr::aCopyReachesThePeerInMode0()
{
    makeManager(0);
    manager_->begin();
    QSignalSpy texts(peer_.get(), &KOLEClipboardMsgServer::sigSetClipboardToText);
    QSignalSpy images(peer_.get(), &KOLEClipboardMsgServer::sigSetClipboardToImage);
    QSignalSpy files(peer_.get(), &KOLEClipboardMsgServer::sigSetClipboardToFiles);
    clipboard_.setText(QStringLiteral("copied"));
    QTRY_COMPARE_WITH_TIMEOUT(texts.count(), 1, 60000);
    QImage image(6, 2, QImage::Format_ARGB32);
    image.fill(Qt::green);
    clipboard_.setImage(image);
    QTRY_COMPARE_WITH_TIMEOUT(images.count(), 1, 60000);
    QCOMPARE(images.at(0).at(0).value<QImage>().size(), QSize(6, 2));
    ClipboardTestTree tree;
    tree.write(QStringLiteral("f.txt"), "f");
    clipboard_.copyFiles({tree.path("f.txt")});
    QTRY_COMPARE_WITH_TIMEOUT(files.count(), 1, 60000);
    QCOMPARE(files.at(0).at(1).toString(), QStringLiteral("127.0.0.1"));
    QCOMPARE(files.at(0).at(2).toInt(), int(endpoints_.localFilePort));

    // The peer may now fetch the file: the request is answered with the file.
    QSignalSpy requests(manager_->msgServer(), &KOLEClipboardMsgServer::sigSendRequireFile);
    QSignalSpy log(manager_.get(), &KOLEClipboardMgr::sigLog);
    KOLEClipboardFileServer peerFiles(peerEndpoints_);
    QVERIFY(peerFiles.begin());
    peerFiles.awaitFile(QStringLiteral("127.0.0.1"), QStringLiteral("f.txt"), 1);
    peerClient_->requireFile(tree.path("f.txt"));
    QTRY_COMPARE_WITH_TIMEOUT(peerFiles.receiveBuffer().size(), 1, 60000);
    QCOMPARE(requests.count(), 1);
}

// Mode 1: only the latest change is kept and sent once; with nothing pending
// nothing is sent.
void tst_KOLEClipboardMgr::mode1KeepsOnlyTheLatestChange()
{
    makeManager(1);
    manager_->begin();
    QSignalSpy texts(peer_.get(), &KOLEClipboardMsgServer::sigSetClipboardToText);
    QSignalSpy images(peer_.get(), &KOLEClipboardMsgServer::sigSetClipboardToImage);
    QCOMPARE(manager_->sendClipboard(), 0);
    QCOMPARE(manager_->sendClipboardTo(QStringLiteral("127.0.0.1"), peerEndpoints_.localMsgPort), 0);
    clipboard_.setText(QStringLiteral("first"));
    QImage image(3, 3, QImage::Format_ARGB32);
    image.fill(Qt::red);
    clipboard_.setImage(image);
    manager_->sendClipboard();
    QTRY_COMPARE_WITH_TIMEOUT(images.count(), 1, 60000);
    manager_->sendClipboard();
    // A later text through a client of its own marks the end of what arrived.
    peerClient_->setRemote(QStringLiteral("127.0.0.1"), peerEndpoints_.localMsgPort);
    peerClient_->sendText(QStringLiteral("marker"));
    QTRY_COMPARE_WITH_TIMEOUT(texts.count(), 1, 60000);
    QCOMPARE(texts.at(0).at(0).toString(), QStringLiteral("marker"));
    QCOMPARE(images.count(), 1);
}

// sendClipboardTo with pending files: the list is offered before it leaves, so
// the peer's first paste is served.
void tst_KOLEClipboardMgr::pendingFilesAreSharedBeforeTheyLeave()
{
    makeManager(1);
    manager_->begin();
    QSignalSpy files(peer_.get(), &KOLEClipboardMsgServer::sigSetClipboardToFiles);
    ClipboardTestTree tree;
    tree.write(QStringLiteral("g.txt"), "g");
    clipboard_.copyFiles({tree.path("g.txt")});
    manager_->sendClipboardTo(QStringLiteral("127.0.0.1"), peerEndpoints_.localMsgPort);
    QTRY_COMPARE_WITH_TIMEOUT(files.count(), 1, 60000);
    QSignalSpy requests(manager_->msgServer(), &KOLEClipboardMsgServer::sigSendRequireFile);
    peerClient_->requireFile(tree.path("g.txt"));
    QTRY_COMPARE_WITH_TIMEOUT(requests.count(), 1, 60000);
}

// All five clients busy sending files (to a peer that never answers): a copy
// in mode 0 is not sent, and not later either.
void tst_KOLEClipboardMgr::withNoFreeClientACopyIsDropped()
{
    makeManager(0);
    manager_->begin();
    ClipboardTestTree tree;
    tree.write(QStringLiteral("h.txt"), "h");
    manager_->msgServer()->setSharedFiles(tree.copy({QStringLiteral("h.txt")}));
    // The peer's file server awaits nothing: it takes no file and never replies.
    KOLEClipboardFileServer silent(peerEndpoints_);
    QVERIFY(silent.begin());
    for (int i = 0; i < KOLEClipboardMgr::clientCount; ++i) {
        peerClient_->requireFile(tree.path("h.txt"));
        QTRY_VERIFY_WITH_TIMEOUT(manager_->client(i)->sendingFile(), 60000);
    }
    QSignalSpy texts(peer_.get(), &KOLEClipboardMsgServer::sigSetClipboardToText);
    QSignalSpy log(manager_.get(), &KOLEClipboardMgr::sigLog);
    clipboard_.setText(QStringLiteral("lost"));
    QCOMPARE(log.count(), 1);
    peerClient_->setRemote(QStringLiteral("127.0.0.1"), peerEndpoints_.localMsgPort);
    peerClient_->sendText(QStringLiteral("marker"));
    QTRY_COMPARE_WITH_TIMEOUT(texts.count(), 1, 60000);
    QCOMPARE(texts.at(0).at(0).toString(), QStringLiteral("marker"));
}

// The peer's three slots ask at once: each request takes a client of its own,
// so no file send cuts another and all three arrive whole.
void tst_KOLEClipboardMgr::requestsAtOnceEachGetAClient()
{
    makeManager(0);
    manager_->begin();
    ClipboardTestTree tree;
    QStringList names{"one.bin", "two.bin", "three.bin"};
    QByteArray content(2 * 1024 * 1024, '\0');
    for (int i = 0; i < content.size(); ++i)
        content[i] = char(i % 253);
    for (const QString& name : names)
        tree.write(name, content);
    manager_->msgServer()->setSharedFiles(tree.copy(names));
    std::vector<std::unique_ptr<KOLEClipboardFileServer>> slotServers;
    std::vector<std::unique_ptr<KOLEClipboardClient>> askers;
    for (int i = 0; i < 3; ++i) {
        KOLEClipboardEndpoints slot = peerEndpoints_;
        slot.localFilePort = std::uint16_t(peerEndpoints_.localFilePort + i);
        slotServers.push_back(std::make_unique<KOLEClipboardFileServer>(slot));
        if (!slotServers.back()->begin())
            QSKIP("the file ports after the free one are taken");
        slotServers.back()->awaitFile(QStringLiteral("127.0.0.1"), names.at(i), std::uint64_t(content.size()));
        askers.push_back(std::make_unique<KOLEClipboardClient>(slot));
    }
    for (int i = 0; i < 3; ++i)
        askers.at(size_t(i))->requireFile(tree.path(names.at(i)));
    for (int i = 0; i < 3; ++i)
        QTRY_COMPARE_WITH_TIMEOUT(slotServers.at(size_t(i))->receiveBuffer().size(), content.size(), 60000);
}

// A device array from the peer comes out unchanged, active or not.
void tst_KOLEClipboardMgr::deviceArraysPassThrough()
{
    makeManager(0);
    QSignalSpy arrays(manager_.get(), &KOLEClipboardMgr::sigUpdatArray);
    peerClient_->sendDeviceArray(QByteArray("\x01\x02\x00\x7f", 4));
    QTRY_COMPARE_WITH_TIMEOUT(arrays.count(), 1, 60000);
    QCOMPARE(arrays.at(0).at(0).toByteArray(), QByteArray("\x01\x02\x00\x7f", 4));
    QSignalSpy atPeer(peer_.get(), &KOLEClipboardMsgServer::sigDeviceArray);
    manager_->sendDeviceArray(QByteArray("\x05", 1), QStringLiteral("127.0.0.1"));
    QTRY_COMPARE_WITH_TIMEOUT(atPeer.count(), 1, 60000);
    QCOMPARE(atPeer.at(0).at(0).toByteArray(), QByteArray("\x05", 1));
}

KBAY_TEST_MAIN(tst_KOLEClipboardMgr)
#include "tst_KOLEClipboardMgr.moc"
