#include "FakeFileWriter.h"
#include "LanTestEndpoint.h"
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
        FakeFileWriter writer;
        writer.setHolding(true);
        FileWriter::install(&writer);
        const auto uninstall = qScopeGuard([] { FileWriter::install(nullptr); });
        LanTestEndpoint server(1000000000, 1999999999);
        LanTestEndpoint client(1, 999999999);
        // A failed check lets the held writes go before the connections' threads end.
        const auto letGo = qScopeGuard([&writer] { writer.setHolding(false); });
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
