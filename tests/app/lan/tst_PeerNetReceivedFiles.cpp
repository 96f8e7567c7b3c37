#include "PeerNetReceivedFiles.h"
#include "TestMain.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

// Where a received file may land and how it is written: the receive folder of a
// peer's file is the only place that changes, whatever the peer names or sends.
class tst_PeerNetReceivedFiles : public QObject
{
    Q_OBJECT

    // The receive folder sits alone in `root_`, beside a file that no transfer
    // may touch; after each case everything under root_ is compared.
    QTemporaryDir root_;
    QString folder_;
    QString outside_;

    QStringList everythingOutsideTheFolder() const
    {
        QStringList found;
        QDirIterator it(root_.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!path.startsWith(folder_ + QLatin1Char('/')) && path != folder_)
                found << path + QLatin1Char(':') + QString::number(QFileInfo(path).size());
        }
        found.sort();
        return found;
    }

    static mode_t modeOf(const QString& path)
    {
        struct stat info {};
        ::lstat(QFile::encodeName(path).constData(), &info);
        return info.st_mode & 07777;
    }

    // Receives `content` under `name` as the connection does: the path from the
    // folder's provider, then written chunk by chunk. Empty when refused.
    QString receive(PeerNetReceivedFiles& files, qint32 flag, const QString& name, const QByteArray& content,
                    QString* error = nullptr)
    {
        const QString path = PeerNetReceivedFiles::filePathIn(folder_, name);
        if (path.isEmpty())
            return {};
        if (!files.begin(flag, path, content.size(), error))
            return {};
        if (!files.write(flag, content.left(content.size() / 2), error)
            || !files.write(flag, content.mid(content.size() / 2), error))
            return {};
        if (!files.finish(flag, QFileDevice::ReadOwner | QFileDevice::WriteOwner, QDateTime(), QDateTime(), error))
            return {};
        return path;
    }

private slots:
    void init()
    {
        QVERIFY(root_.isValid());
        QDir root(root_.path());
        for (const QFileInfo& entry : root.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            if (entry.isDir() && !entry.isSymLink())
                QDir(entry.filePath()).removeRecursively();
            else
                QFile::remove(entry.filePath());
        }
        folder_ = root.filePath(QStringLiteral("received"));
        outside_ = root.filePath(QStringLiteral("x"));
        QVERIFY(QDir().mkpath(folder_));
        QVERIFY(QFile::setPermissions(folder_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        QFile outside(outside_);
        QVERIFY(outside.open(QIODevice::WriteOnly));
        outside.write("keep me");
    }

    // A name that steps out of the folder, names the folder itself or carries
    // control characters would write outside the folder or make a file nobody
    // can name; each lands under its last component or is refused.
    void hostileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("landsAs");
        QTest::newRow("parent steps") << "../../x" << "x";
        QTest::newRow("absolute") << "/etc/x" << "x";
        QTest::newRow("parent") << ".." << "";
        QTest::newRow("dot") << "." << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("trailing slash") << "dir/" << "";
        QTest::newRow("backslash steps") << "a\\..\\b" << "b";
        QTest::newRow("300 bytes") << QString(300, QLatin1Char('n')) << "";
        QTest::newRow("255 bytes") << QString(255, QLatin1Char('n')) << QString(255, QLatin1Char('n'));
        QTest::newRow("128 two-byte letters") << QString(128, QChar(0xE9)) << "";
        QTest::newRow("newline") << "a\nb" << "";
        QTest::newRow("escape") << "a\x1b[2Jb" << "";
        QTest::newRow("delete") << "a\x7f" "b" << "";
        QTest::newRow("plain") << "report.txt" << "report.txt";
    }
    void hostileNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, landsAs);
        const QStringList before = everythingOutsideTheFolder();
        PeerNetReceivedFiles files;
        const QString landed = receive(files, 1, name, "content");
        QCOMPARE(landed, landsAs.isEmpty() ? QString() : QDir(folder_).filePath(landsAs));
        QCOMPARE(everythingOutsideTheFolder(), before);
        QFile outside(outside_);
        QVERIFY(outside.open(QIODevice::ReadOnly));
        QCOMPARE(outside.readAll(), QByteArray("keep me"));
    }

    // A path whose provider still carries folder steps is refused even when the
    // caller forgot to reduce the name.
    void providerPathWithStepsIsRefused()
    {
        PeerNetReceivedFiles files;
        QString error;
        QVERIFY(!files.begin(1, folder_ + QStringLiteral("/../x"), 3, &error));
        QVERIFY(!files.begin(2, QStringLiteral("relative/x"), 3, &error));
        QVERIFY(!files.begin(3, folder_ + QStringLiteral("/a\tb"), 3, &error));
        QCOMPARE(files.count(), 0);
    }

    // What stands at the target decides: a planted link (to a file or to
    // nowhere), a pipe, a folder, a second hard link of another file or a path
    // that another transfer is writing would send the peer's bytes elsewhere or
    // hang the connection's thread.
    void plantedTargets_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("link to a file") << "link";
        QTest::newRow("dangling link") << "dangling";
        QTest::newRow("pipe") << "fifo";
        QTest::newRow("folder") << "folder";
        QTest::newRow("hard link") << "hardlink";
        QTest::newRow("path being received") << "busy";
    }
    void plantedTargets()
    {
        QFETCH(QString, kind);
        const QString target = QDir(folder_).filePath(QStringLiteral("target"));
        const QByteArray native = QFile::encodeName(target);
        PeerNetReceivedFiles otherConnection;
        if (kind == QLatin1String("link"))
            QVERIFY(QFile::link(outside_, target));
        else if (kind == QLatin1String("dangling"))
            QVERIFY(QFile::link(QDir(root_.path()).filePath(QStringLiteral("made-by-link")), target));
        else if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(native.constData(), 0600), 0);
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(target));
        else if (kind == QLatin1String("hardlink"))
            QCOMPARE(::link(QFile::encodeName(outside_).constData(), native.constData()), 0);
        else
            QVERIFY(otherConnection.begin(9, target, 4));
        const QStringList before = everythingOutsideTheFolder();

        PeerNetReceivedFiles files;
        QString error;
        QVERIFY(!files.begin(1, target, 7, &error));
        QVERIFY2(!error.isEmpty(), "a refusal says why");
        QCOMPARE(files.count(), 0);
        QCOMPARE(everythingOutsideTheFolder(), before);
        QFile outside(outside_);
        QVERIFY(outside.open(QIODevice::ReadOnly));
        QCOMPARE(outside.readAll(), QByteArray("keep me"));

        if (kind == QLatin1String("busy")) {
            // Once the other transfer is over, the path is free again.
            QVERIFY(otherConnection.write(9, "done"));
            QVERIFY(otherConnection.finish(9, {}, QDateTime(), QDateTime()));
            QVERIFY2(files.begin(1, target, 7, &error), qPrintable(error));
        }
    }

    // A good file lands with its content, the sender's times and a mode that
    // never grants more than owner read and write plus the sender's read bits;
    // an older file of that name is replaced. The byte count follows every write.
    // Chunks written ahead on their own thread land in order and whole, the
    // position counts them at once, a chunk past the size is refused before it
    // is written, and a transfer ended meanwhile waits for its write. Catches a
    // write lost or reordered behind the connection's back, and a file closed
    // under a running write.
    void chunksWrittenAheadLand()
    {
        const QString path = QDir(folder_).filePath(QStringLiteral("ahead.bin"));
        QByteArray content;
        for (int i = 0; i < 64; ++i)
            content.append(QByteArray(65536, char('a' + i % 26)));
        PeerNetReceivedFiles files;
        QString error;
        QVERIFY2(files.begin(6, path, content.size(), &error), qPrintable(error));
        for (int offset = 0; offset < content.size(); offset += 1048576) {
            QVERIFY2(files.writeAhead(6, content.mid(offset, 1048576), &error), qPrintable(error));
            QCOMPARE(files.position(6), qint64(offset + 1048576));
        }
        QVERIFY(files.isComplete(6));
        QVERIFY(!files.writeAhead(6, "x", &error));
        QVERIFY(!files.contains(6));
        QVERIFY(files.begin(7, path, content.size()));
        QVERIFY(files.writeAhead(7, content.left(3 * 1048576)));
        QVERIFY(files.writeAhead(7, content.mid(3 * 1048576)));
        QVERIFY2(files.finish(7, QFileDevice::ReadOwner, QDateTime(), QDateTime(), &error), qPrintable(error));
        QCOMPARE(files.bytesWritten(), qint64(content.size()) * 2);
        QFile landed(path);
        QVERIFY(landed.open(QIODevice::ReadOnly));
        QCOMPARE(landed.readAll(), content);

        QVERIFY(files.begin(8, path, content.size()));
        QVERIFY(files.writeAhead(8, content.left(1048576)));
        files.abort(8);
        QVERIFY(!files.contains(8));
    }

    void goodFileLands_data()
    {
        QTest::addColumn<int>("senderPermissions");
        QTest::addColumn<int>("mode");
        QTest::newRow("everything") << 0x7777 << 0644;
        QTest::newRow("owner only") << 0x6600 << 0600;
        QTest::newRow("read-only for all") << 0x4444 << 0644;
        QTest::newRow("nothing") << 0 << 0600;
        QTest::newRow("group write and run") << 0x6670 << 0640;
    }
    void goodFileLands()
    {
        QFETCH(int, senderPermissions);
        QFETCH(int, mode);
        const QString path = QDir(folder_).filePath(QStringLiteral("photo.jpg"));
        {
            QFile older(path);
            QVERIFY(older.open(QIODevice::WriteOnly));
            older.write(QByteArray(5000, 'o'));
        }
        const QByteArray content = QByteArray(3000, 'a') + QByteArray(1000, 'b');
        const QDateTime read = QDateTime::fromMSecsSinceEpoch(1600000000123, Qt::UTC);
        const QDateTime modified = QDateTime::fromMSecsSinceEpoch(1500000000456, Qt::UTC);

        PeerNetReceivedFiles files;
        QString error;
        QVERIFY2(files.begin(4, path, content.size(), &error), qPrintable(error));
        QCOMPARE(QFileInfo(path).size(), qint64(content.size()));
        QVERIFY(files.write(4, content.left(3000)));
        QCOMPARE(files.bytesWritten(), qint64(3000));
        QVERIFY(!files.isComplete(4));
        QVERIFY(files.write(4, content.mid(3000)));
        QCOMPARE(files.bytesWritten(), qint64(4000));
        QVERIFY(files.isComplete(4));
        QVERIFY2(files.finish(4, QFileDevice::Permissions(senderPermissions), read, modified, &error), qPrintable(error));
        QVERIFY(!files.contains(4));

        // The times first: reading the file moves its access time.
        QCOMPARE(QFileInfo(path).lastModified().toMSecsSinceEpoch(), modified.toMSecsSinceEpoch());
        QCOMPARE(QFileInfo(path).lastRead().toMSecsSinceEpoch(), read.toMSecsSinceEpoch());
        QCOMPARE(int(modeOf(path)), mode);
        QFile landed(path);
        QVERIFY(landed.open(QIODevice::ReadOnly));
        QCOMPARE(landed.readAll(), content);
    }

    // An empty file is complete at once.
    void emptyFileIsCompleteAtOnce()
    {
        PeerNetReceivedFiles files;
        const QString path = QDir(folder_).filePath(QStringLiteral("empty"));
        QVERIFY(files.begin(1, path, 0));
        QVERIFY(files.isComplete(1));
        QVERIFY(files.finish(1, QFileDevice::ReadOwner, QDateTime(), QDateTime()));
        QCOMPARE(QFileInfo(path).size(), qint64(0));
    }

    // Sizes: an announced size over the limit or the folder's free space would
    // fill the disk; a chunk past the announced size would grow the file without
    // end; a fifth file at once is over a connection's share.
    void sizes()
    {
        PeerNetLimits limits;
        limits.fileMaximumBytes = 1000;
        PeerNetReceivedFiles files(limits);
        const QString path = QDir(folder_).filePath(QStringLiteral("sized"));
        QString error;
        QVERIFY(!files.begin(1, path, 1001, &error));
        QVERIFY(!files.begin(1, path, -1, &error));
        QVERIFY(!QFileInfo::exists(path));

        PeerNetLimits unlimited;
        unlimited.fileMaximumBytes = std::numeric_limits<qint64>::max();
        PeerNetReceivedFiles roomy(unlimited);
        const qint64 free = QStorageInfo(folder_).bytesAvailable();
        QVERIFY(!roomy.begin(1, path, free + 1024 * 1024 * 1024, &error));
        QVERIFY2(error.contains(QLatin1String("free")), qPrintable(error));
        QVERIFY(!QFileInfo::exists(path));

        QVERIFY(files.begin(2, path, 10));
        QVERIFY(files.write(2, "123456"));
        QVERIFY(!files.write(2, "78901", &error));
        QVERIFY(!files.contains(2));
        QVERIFY(!files.write(2, "7"));
        QCOMPARE(QFileInfo(path).size(), qint64(10));

        for (qint32 flag = 10; flag < 14; ++flag)
            QVERIFY(files.begin(flag, QDir(folder_).filePath(QString::number(flag)), 1));
        QVERIFY(!files.begin(14, QDir(folder_).filePath(QStringLiteral("14")), 1, &error));
        files.abort(10);
        QVERIFY(files.begin(14, QDir(folder_).filePath(QStringLiteral("14")), 1));
    }

    // The folder: a missing one is made the user's alone, the default one is
    // kept 0700, and a folder of another user or one that others may write is
    // refused, since another user could plant links in it.
    void folders()
    {
        const QString fresh = QDir(root_.path()).filePath(QStringLiteral("new/deeper"));
        QVERIFY(PeerNetReceivedFiles::prepareFolder(fresh, false));
        QCOMPARE(int(modeOf(fresh)), 0700);

        QString error;
        QVERIFY(QFile::setPermissions(fresh, QFileDevice::Permissions(0x7777)));
        QVERIFY(!PeerNetReceivedFiles::prepareFolder(fresh, false, &error));
        QVERIFY2(error.contains(QLatin1String("writable")), qPrintable(error));
        QVERIFY(!PeerNetReceivedFiles().begin(1, QDir(fresh).filePath(QStringLiteral("f")), 1));
        QVERIFY(PeerNetReceivedFiles::prepareFolder(fresh, true));
        QCOMPARE(int(modeOf(fresh)), 0700);

        QVERIFY(!PeerNetReceivedFiles::prepareFolder(outside_, false, &error));
        QVERIFY(!PeerNetReceivedFiles::prepareFolder(QStringLiteral("relative"), false, &error));

        const QString foreign = QDir(root_.path()).filePath(QStringLiteral("foreign"));
        QVERIFY(QDir().mkdir(foreign));
        if (::geteuid() == 0)
            QCOMPARE(::chown(QFile::encodeName(foreign).constData(), 65534, 65534), 0);
        else
            QSKIP("another user's folder needs root to be made");
        const mode_t foreignMode = modeOf(foreign);
        QVERIFY(!PeerNetReceivedFiles::prepareFolder(foreign, true, &error));
        QVERIFY2(error.contains(QLatin1String("another user")), qPrintable(error));
        QCOMPARE(modeOf(foreign), foreignMode);
        QVERIFY(!PeerNetReceivedFiles().begin(1, QDir(foreign).filePath(QStringLiteral("f")), 1));
    }

    // The default folder lives under the user's cache folder, not the shared
    // temporary folder, and is made 0700 by the first file received into it.
    void defaultFolderIsPrivate()
    {
        QStandardPaths::setTestModeEnabled(true);
        const QString folder = PeerNetReceivedFiles::defaultFolder();
        QVERIFY(!folder.startsWith(QDir::tempPath()));
        QCOMPARE(QFileInfo(folder).fileName(), QStringLiteral("PeerNetReceivedFile"));
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x7755)));
        PeerNetReceivedFiles files;
        const QString path = QDir(folder).filePath(QStringLiteral("f"));
        QVERIFY(files.begin(1, path, 1));
        QCOMPARE(int(modeOf(folder)), 0700);
        files.abort(1);
        QDir(folder).removeRecursively();
    }
};

KBAY_TEST_GUILESS_MAIN(tst_PeerNetReceivedFiles)
#include "tst_PeerNetReceivedFiles.moc"
