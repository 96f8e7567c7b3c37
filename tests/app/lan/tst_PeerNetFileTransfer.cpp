#include "FakeFileWriter.h"
#include "LanTestEndpoint.h"
#include "LanTestLog.h"
#include "LanTestTls.h"
#include "PeerNetPackage.h"
#include "PeerNetReceivedFiles.h"
#include "TestMain.h"

#include <QFile>
#include <QMutex>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

constexpr int fileWaitMs = 60000;

QString writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return QString();
    file.close();
    return path;
}

// A first file chunk as a peer may write it: any name, any announced size.
QByteArray fileChunk(qint32 randomFlag, const QString& name, qint64 size, const QByteArray& payload)
{
    QJsonObject meta{{"targetActionFlag", ""}, {"appendData", QJsonObject()}, {"fileName", name}, {"fileSize", size},
        {"filePermissions", 0x6644}, {"fileLastModifiedTime", qint64(1600000000000)}};
    auto package = QSharedPointer<PeerNetPackage>::create();
    package->packageFlag = PeerNetPackage::FileDataTransport;
    package->randomFlag = randomFlag;
    package->metaData = QJsonDocument(meta).toJson(QJsonDocument::Compact);
    package->metaDataTotalSize = package->metaDataCurrentSize = package->metaData.size();
    package->payloadData = payload;
    package->payloadDataTotalSize = package->payloadDataCurrentSize = payload.size();
    return package->wireBytes();
}

// A server and a client over TLS whose every received-file write waits for
// the test (FakeFileWriter holding); the held writes go before the
// connections' threads end, also after a failed check.
struct HeldWritesRig
{
    HeldWritesRig()
    {
        writer.setHolding(true);
        FileWriter::install(&writer);
    }
    ~HeldWritesRig()
    {
        writer.setHolding(false);
        server.reset();
        client.reset();
        FileWriter::install(nullptr);
    }
    // The client's connection holds a file's next chunk sealed ahead.
    bool sealedNow()
    {
        bool held = false;
        client->onThread([&] { held = client->firstConnect() && client->firstConnect()->holdsSealedChunk(); });
        return held;
    }

    FakeFileWriter writer;
    std::unique_ptr<LanTestEndpoint> server = std::make_unique<LanTestEndpoint>(1000000000, 1999999999);
    std::unique_ptr<LanTestEndpoint> client = std::make_unique<LanTestEndpoint>(1, 999999999);
};

} // namespace

// Files over a connection: chunked and pulled by the receiver, written into the
// folder the path provider names, finished with their times and permissions;
// a peer's announced sizes held to the limits.
class tst_PeerNetFileTransfer : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_source;
    QTemporaryDir m_target;

    void receiveInto(LanTestEndpoint& server)
    {
        const QString folder = m_target.path();
        server.settings->fileTransferEnabled = true;
        server.settings->filePathProvider = [folder](const QPointer<PeerNetConnect>&,
                                                const QSharedPointer<PeerNetPackage>&, const QString& fileName) {
            return QDir(folder).filePath(fileName);
        };
    }

private slots:
    // A 2.5 MiB file goes as chunks of 1, 1 and 0.5 MiB, each asked for after
    // the one before; an empty file as one package. The received file has the
    // content, the modification time and the owner's read and write bits; the
    // request that sent it gets its reply. A lost or repeated chunk, or a file
    // finished before its last chunk, would corrupt what lands.
    void fileArrivesWhole_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QList<LanTestEndpoint::Progress>>("progress");
        const qint64 mib = 1048576;
        const qint64 size = 5 * mib / 2;
        QTest::newRow("2.5 MiB") << int(size)
                                 << QList<LanTestEndpoint::Progress>{
                                        {1, 0, mib, mib}, {1, mib, mib, size}, {1, 2 * mib, mib / 2, size}};
        QTest::newRow("exactly one chunk") << int(mib) << QList<LanTestEndpoint::Progress>{{1, 0, mib, mib}};
        QTest::newRow("empty") << 0 << QList<LanTestEndpoint::Progress>{{1, 0, 0, 0}};
    }
    void fileArrivesWhole()
    {
        QFETCH(int, size);
        QFETCH(QList<LanTestEndpoint::Progress>, progress);
        LanTestEndpoint server(1000000000, 1999999999);
        LanTestEndpoint client(1, 999999999);
        receiveInto(server);
        server.onReceived = [](const QPointer<PeerNetConnect>& connect, const QSharedPointer<PeerNetPackage>& package) {
            connect->replyPayloadData(package->randomFlag, "stored");
        };
        client.connectTo(server.listen());
        QTRY_COMPARE_WITH_TIMEOUT(client.connectedCount.load(), 1, fileWaitMs);

        QByteArray content(size, Qt::Uninitialized);
        for (int i = 0; i < size; ++i)
            content[i] = char((i * 31) >> 3);
        const QString source = writeFile(m_source.filePath(QStringLiteral("sent-%1.bin").arg(size)), content);
        QVERIFY(!source.isEmpty());
        const QDateTime modified = QDateTime::fromSecsSinceEpoch(1600000000, Qt::UTC);
        {
            QFile file(source);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
        }
        std::atomic<int> replies{0};
        const qint32 flag = client.firstConnect()->sendFileData("save", QFileInfo(source), {},
            [&replies](const QPointer<PeerNetConnect>&, const QSharedPointer<PeerNetPackage>& reply) {
                if (reply->payloadData == "stored")
                    ++replies;
            });
        QCOMPARE(flag, 1);
        QTRY_COMPARE_WITH_TIMEOUT(replies.load(), 1, fileWaitMs);

        const QString landed = m_target.filePath(QFileInfo(source).fileName());
        QFile file(landed);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), content);
        QCOMPARE(QFileInfo(landed).lastModified().toUTC(), modified);
        QVERIFY(QFileInfo(landed).permissions().testFlag(QFileDevice::WriteOwner));
        QCOMPARE(server.received().first()->localFilePath, landed);
        QCOMPARE(server.received().first()->targetActionFlag(), QStringLiteral("save"));
        QCOMPARE(client.sendingProgress().mid(0, progress.size()), progress);
        qint64 written = -1;
        server.onThread([&] { written = server.firstConnect()->receivedFileBytes(); });
        QCOMPARE(written, qint64(size));
    }

    // The receiver asks for a file's next chunk only once the current one is
    // in the file: while the file writer holds a write, the sender has sent no
    // chunk after the one being written, and each chunk leaves the sender only
    // after every chunk before it was written. (What has arrived of a chunk may
    // be written while the rest of it arrives.) A request sent on a chunk's
    // arrival, before or while it is written, would let chunks pile up in
    // memory faster than the disk takes them.
    void nextChunkAskedOnlyOnceWritten()
    {
        HeldWritesRig rig;
        FakeFileWriter& writer = rig.writer;
        LanTestEndpoint& server = *rig.server;
        LanTestEndpoint& client = *rig.client;
        receiveInto(server);
        server.onReceived = [](const QPointer<PeerNetConnect>& connect, const QSharedPointer<PeerNetPackage>& package) {
            connect->replyPayloadData(package->randomFlag, "stored");
        };
        // The bytes in the file when each chunk left the sender.
        QMutex sentMutex;
        QList<qint64> writtenWhenSent;
        const auto recordProgress = client.settings->packageSendingCallback;
        client.settings->packageSendingCallback = [&](const QPointer<PeerNetConnect>& connect, qint32 randomFlag,
                                                      qint64 index, qint64 size, qint64 total) {
            {
                QMutexLocker locker(&sentMutex);
                writtenWhenSent.append(writer.bytesWritten());
            }
            recordProgress(connect, randomFlag, index, size, total);
        };
        client.connectTo(server.listen());
        QTRY_COMPARE_WITH_TIMEOUT(client.connectedCount.load(), 1, fileWaitMs);

        const qint64 mib = 1048576;
        const int size = int(5 * mib / 2);
        QByteArray content(size, Qt::Uninitialized);
        for (int i = 0; i < size; ++i)
            content[i] = char((i * 7) >> 2);
        const QString source = writeFile(m_source.filePath(QStringLiteral("held.bin")), content);
        QVERIFY(!source.isEmpty());
        std::atomic<int> replies{0};
        client.onThread([&] {
            client.firstConnect()->sendFileData("save", QFileInfo(source), {},
                [&replies](const QPointer<PeerNetConnect>&, const QSharedPointer<PeerNetPackage>&) { ++replies; });
        });
        for (int call = 1; writer.bytesWritten() < size; ++call) {
            QVERIFY2(writer.waitFor([&](int calls, qint64 written) { return calls >= call || written >= size; },
                         fileWaitMs),
                qPrintable(QStringLiteral("the file stopped at %1 bytes").arg(writer.bytesWritten())));
            if (writer.calls() < call)
                break;
            // A turn of the sender's thread, so a request already on its way is served.
            client.onThread([] {});
            // The chunks whole in the file, and the one being written.
            QCOMPARE(client.sendingProgress().size(), int(writer.bytesWritten() / mib) + 1);
            writer.release();
        }
        QTRY_COMPARE_WITH_TIMEOUT(replies.load(), 1, fileWaitMs);
        {
            QMutexLocker locker(&sentMutex);
            QCOMPARE(writtenWhenSent, (QList<qint64>{0, mib, 2 * mib}));
        }
        QFile file(m_target.filePath("held.bin"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), content);
    }

    // While the peer writes a chunk, the sender's libssl seals the file's next
    // chunk and its records wait, off the wire, for the peer's request. A
    // message sent meanwhile goes after them, as libssl sealed them: it
    // arrives whole right after that chunk, the peer's request for the chunk
    // is answered by the chunk already sent (no chunk twice, none asked for
    // that is not there), and the file lands whole. The message written before
    // the held records would break the stream; a request answered with a new
    // chunk would leave a request for a file that has ended.
    void messageWhileChunkSealedAhead()
    {
        LanTestLog log;
        HeldWritesRig rig;
        LanTestEndpoint& server = *rig.server;
        LanTestEndpoint& client = *rig.client;
        receiveInto(server);
        QMutex arrivedMutex;
        QList<qint32> arrived;
        server.settings->packageReceivingCallback = [&](const QPointer<PeerNetConnect>&, qint32 randomFlag, qint64,
                                                        qint64, qint64) {
            QMutexLocker locker(&arrivedMutex);
            arrived.append(randomFlag);
        };
        server.onReceived = [](const QPointer<PeerNetConnect>& connect, const QSharedPointer<PeerNetPackage>& package) {
            if (package->targetActionFlag() == QLatin1String("save"))
                connect->replyPayloadData(package->randomFlag, "stored");
        };
        client.connectTo(server.listen());
        QTRY_COMPARE_WITH_TIMEOUT(client.connectedCount.load(), 1, fileWaitMs);

        const qint64 mib = 1048576;
        const int size = int(7 * mib / 2);
        QByteArray content(size, Qt::Uninitialized);
        for (int i = 0; i < size; ++i)
            content[i] = char((i * 13) >> 3);
        const QString source = writeFile(m_source.filePath(QStringLiteral("sealed.bin")), content);
        QVERIFY(!source.isEmpty());
        std::atomic<int> replies{0};
        qint32 fileFlag = 0;
        client.onThread([&] {
            fileFlag = client.firstConnect()->sendFileData("save", QFileInfo(source), {},
                [&replies](const QPointer<PeerNetConnect>&, const QSharedPointer<PeerNetPackage>&) { ++replies; });
        });
        QVERIFY(fileFlag != 0);
        // The first chunk is being written, the second sealed and held.
        QTRY_VERIFY_WITH_TIMEOUT(rig.sealedNow(), fileWaitMs);
        QCOMPARE(client.sendingProgress().size(), 1);

        QByteArray note(300 * 1024, Qt::Uninitialized);
        for (int i = 0; i < note.size(); ++i)
            note[i] = char(i * 7 + (i >> 9));
        const qint32 noteFlag = client.firstConnect()->sendPayloadData("note", note, {});
        QVERIFY(noteFlag != 0);
        client.onThread([] {});
        QVERIFY(!rig.sealedNow());
        rig.writer.setHolding(false);

        QTRY_COMPARE_WITH_TIMEOUT(replies.load(), 1, fileWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(server.received().size(), 2, fileWaitMs);
        QCOMPARE(server.received().at(0)->targetActionFlag(), QStringLiteral("note"));
        QCOMPARE(server.received().at(0)->payloadData, note);
        {
            QMutexLocker locker(&arrivedMutex);
            QCOMPARE(arrived, (QList<qint32>{fileFlag, fileFlag, noteFlag, fileFlag, fileFlag}));
        }
        QList<LanTestEndpoint::Progress> fileProgress;
        for (const LanTestEndpoint::Progress& step : client.sendingProgress()) {
            if (step.randomFlag == fileFlag)
                fileProgress.append(step);
        }
        QCOMPARE(fileProgress, (QList<LanTestEndpoint::Progress>{{fileFlag, 0, mib, mib}, {fileFlag, mib, mib, size},
                                   {fileFlag, 2 * mib, mib, size}, {fileFlag, 3 * mib, mib / 2, size}}));
        // A turn of both threads: a request left over would be served by now.
        client.onThread([] {});
        server.onThread([] {});
        client.onThread([] {});
        QVERIFY(!log.contains(QStringLiteral("Not contains file")));
        QFile file(m_target.filePath("sealed.bin"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), content);
    }

    // A connection closed while a chunk is sealed ahead drops it: the peer
    // sees the session end as closed by the other side, not as a broken
    // stream (a close_notify sealed behind the dropped records could not be
    // opened without them).
    void closeWhileChunkSealedAhead()
    {
        LanTestLog log;
        HeldWritesRig rig;
        LanTestEndpoint& server = *rig.server;
        LanTestEndpoint& client = *rig.client;
        receiveInto(server);
        client.connectTo(server.listen());
        QTRY_COMPARE_WITH_TIMEOUT(client.connectedCount.load(), 1, fileWaitMs);
        const QString source = writeFile(m_source.filePath(QStringLiteral("closed.bin")), QByteArray(3 * 1048576, 'c'));
        QVERIFY(!source.isEmpty());
        client.onThread([&] { client.firstConnect()->putFile("save", QFileInfo(source)); });
        QTRY_VERIFY_WITH_TIMEOUT(rig.sealedNow(), fileWaitMs);
        client.onThread([&] { client.firstConnect()->close(); });
        QCOMPARE(client.readyToDeleteCount.load(), 1);
        rig.writer.setHolding(false);
        QTRY_COMPARE_WITH_TIMEOUT(server.readyToDeleteCount.load(), 1, fileWaitMs);
        QCOMPARE(server.remoteClosedCount.load(), 1);
        QVERIFY(!log.contains(QStringLiteral("broke:")));
        QCOMPARE(client.sendingProgress().size(), 1);
    }

    // A file that does not exist sends nothing and calls no callback.
    void missingFileSendsNothing()
    {
        LanTestEndpoint server(1000000000, 1999999999);
        LanTestEndpoint client(1, 999999999);
        client.connectTo(server.listen());
        QTRY_COMPARE_WITH_TIMEOUT(client.connectedCount.load(), 1, fileWaitMs);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("PeerNetConnect::readySendFileData: file not exists, filePath: "));
        QCOMPARE(client.firstConnect()->sendFileData("save", QFileInfo(m_source.filePath("none")), {}), 0);
    }

    // A receive folder that is missing and cannot be made (a file stands where
    // its parent would be) refuses the file with the mkpath line and writes
    // nothing; the connection goes on.
    void folderThatCannotBeMade()
    {
        const QString blocker = writeFile(m_target.filePath("blocker"), "file");
        QVERIFY(!blocker.isEmpty());
        LanTestEndpoint server(1000000000, 1999999999);
        LanTestEndpoint client(1, 999999999);
        server.settings->fileTransferEnabled = true;
        server.settings->filePathProvider = [blocker](const QPointer<PeerNetConnect>&,
                                                 const QSharedPointer<PeerNetPackage>&, const QString& fileName) {
            return QDir(blocker + "/inside").filePath(fileName);
        };
        client.connectTo(server.listen());
        QTRY_COMPARE_WITH_TIMEOUT(client.connectedCount.load(), 1, fileWaitMs);
        const QString source = writeFile(m_source.filePath("unplaced"), "abc");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(
            "^PeerNetConnect::onFileDataTransportPackageReceived: mkpath error, filePath: .*/blocker/inside/unplaced"));
        QVERIFY(client.firstConnect()->putFile("save", QFileInfo(source)));
        QVERIFY(client.firstConnect()->putPayloadData("after", "x"));
        QTRY_COMPARE_WITH_TIMEOUT(server.received().size(), 1, fileWaitMs);
        QCOMPARE(server.received().first()->targetActionFlag(), QStringLiteral("after"));
        QVERIFY(!QFileInfo::exists(blocker + "/inside"));
    }

    // A connection made with file transfer on and no path provider installs the
    // default one: files then go to the user's private default folder under
    // their name's last component, and a name that cannot be a file there gets
    // no path. Without it every received file would be refused, or with the
    // old provider land in the shared temporary folder.
    void defaultProviderOnFileTransfer()
    {
        QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        LanTestEndpoint server(1000000000, 1999999999);
        LanTestEndpoint client(1, 999999999);
        server.settings->fileTransferEnabled = true;
        client.connectTo(server.listen());
        QTRY_COMPARE_WITH_TIMEOUT(server.connectedCount.load(), 1, fileWaitMs);
        qInstallMessageHandler(previous);
        QVERIFY(server.settings->filePathProvider);
        QVERIFY(!client.settings->filePathProvider);
        const QString folder = PeerNetReceivedFiles::defaultFolder();
        QVERIFY(folder.endsWith("/PeerNetReceivedFile"));
        QCOMPARE(server.settings->filePathProvider({}, {}, "a/../b"), QDir(folder).filePath("b"));
        QCOMPARE(server.settings->filePathProvider({}, {}, ".."), QString());
    }

    // Announced sizes are held to the limits before anything is written: a
    // chunk larger than its file, a file above the limit, or a fifth file at
    // once closes the connection. A name with folders lands under its bare
    // name in the receive folder; a name that cannot name a file there, or a
    // link planted under the name, refuses the file and the connection goes on
    // (a message after it arrives). A file written outside the folder, through
    // the link or under a name of ".." would let any peer place files anywhere.
    void hostileFiles_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<bool>("closes");
        // The file that lands (empty: the file is refused), or for the rows that
        // close a part of the reason logged.
        QTest::addColumn<QString>("lands");
        QTest::newRow("chunk past its file") << fileChunk(5, "past", 3, "12345") << true << "past the end";
        QTest::newRow("file above the limit") << fileChunk(5, "huge", 65LL << 30, "1") << true << "above the limit";
        QByteArray five;
        for (int i = 0; i < 5; ++i)
            five += fileChunk(10 + i, QStringLiteral("part%1").arg(i), 10, "1");
        QTest::newRow("five files at once") << five << true << "more than 4 files";
        QTest::newRow("name with folders") << fileChunk(5, "../../escaped", 3, "abc") << false << "escaped";
        QTest::newRow("../../x") << fileChunk(5, "../../x", 3, "abc") << false << "x";
        QTest::newRow("/etc/x") << fileChunk(5, "/etc/x", 3, "abc") << false << "x";
        QTest::newRow("a\\..\\b") << fileChunk(5, "a\\..\\b", 3, "abc") << false << "b";
        QTest::newRow("..") << fileChunk(5, "..", 3, "abc") << false << "";
        QTest::newRow("empty") << fileChunk(5, "", 3, "abc") << false << "";
        QTest::newRow("300 bytes") << fileChunk(5, QString(300, QLatin1Char('n')), 3, "abc") << false << "";
        QTest::newRow("planted symlink") << fileChunk(5, "planted", 3, "abc") << false << "";
    }
    void hostileFiles()
    {
        QFETCH(QByteArray, stream);
        QFETCH(bool, closes);
        // For the rows that close: a part of the reason logged.
        QFETCH(QString, lands);
        static QMutex logMutex;
        static QStringList log;
        log.clear();
        QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            QMutexLocker locker(&logMutex);
            log << text;
        });
        // The receive folder two levels below a private root, so that a name
        // climbing out of it would land in that root, never in a shared folder
        // another program may fill.
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath("up/received"));
        QDir target(root.filePath("up/received"));
        QTemporaryDir outside;
        LanTestEndpoint server(1000000000, 1999999999);
        const QString folder = target.path();
        server.settings->setFilePathProviderToDir(folder);
        // A link in the folder to a file of the user's outside it.
        const QString victim = writeFile(outside.filePath("victim"), "keep");
        QVERIFY(QFile::link(victim, target.filePath("planted")));
        const QByteArray after = PeerNetPackage::createPackagesFromPayloadData("after", "x", {}, 9, -1, false).first()->wireBytes();
        const QSharedPointer<LanTestTls::RawLink> raw = LanTestTls::connectRaw(LanTestTls::client(), server.listen(), fileWaitMs);
        QVERIFY(raw);
        raw->write(stream + after);
        QVERIFY(raw->waitForBytesWritten(fileWaitMs));
        if (closes) {
            QTRY_COMPARE_WITH_TIMEOUT(server.readyToDeleteCount.load(), 1, fileWaitMs);
            QMutexLocker locker(&logMutex);
            QVERIFY2(log.filter("on a malformed stream: ").filter(lands).size() == 1, qPrintable(log.join('\n')));
            locker.unlock();
            QVERIFY(!QFileInfo::exists(target.filePath("past")));
            QVERIFY(!QFileInfo::exists(target.filePath("huge")));
        } else if (lands.isEmpty()) {
            QTRY_COMPARE_WITH_TIMEOUT(server.received().size(), 1, fileWaitMs);
            QCOMPARE(server.received().first()->targetActionFlag(), QStringLiteral("after"));
            QCOMPARE(server.readyToDeleteCount.load(), 0);
            QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                     QStringList{"planted"});
            QFile kept(victim);
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), QByteArray("keep"));
            QCOMPARE(QDir(outside.path()).entryList(QDir::Files), QStringList{"victim"});
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(server.received().size(), 2, fileWaitMs);
            QFile file(target.filePath(lands));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("abc"));
            // The peer's group write bit does not survive.
            QVERIFY(!QFileInfo(file.fileName()).permissions().testFlag(QFileDevice::WriteGroup));
            QVERIFY(!QFileInfo::exists(QDir(folder).filePath("../../" + lands)));
            QVERIFY(!QFileInfo::exists(QDir(folder).filePath("../" + lands)));
            QCOMPARE(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                     QStringList{"up"});
        }
        qInstallMessageHandler(previous);
    }
};


KBAY_TEST_GUILESS_MAIN(tst_PeerNetFileTransfer)
#include "tst_PeerNetFileTransfer.moc"
