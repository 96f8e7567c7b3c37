#include "PeerNetTrustStore.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString FirstPeer = QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");
const QString SecondPeer = QStringLiteral("fedcba9876543210fedcba9876543210fedcba9876543210fedcba9876543210");

QByteArray trustFileContents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeTrustFile(const QString& path, const QByteArray& contents, int mode)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
    file.close();
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
}

} // namespace

// The store of approved peers: what the user approved survives restarts, and a
// damaged or exposed file never silently changes who is trusted.
class tst_PeerNetTrustStore : public QObject
{
    Q_OBJECT

private slots:
    // Approvals, removals and their details must come back after a restart,
    // from a file only this user can read.
    void approvalsSurviveARestart()
    {
        QTemporaryDir root;
        const QString path = QDir(root.path()).filePath(QStringLiteral("kbay/") + PeerNetTrustStore::defaultFileName());
        const QDateTime approved = QDateTime(QDate(2026, 12, 19), QTime(9, 30, 1, 250), Qt::UTC);
        {
            PeerNetTrustStore store(path);
            QVERIFY(store.load());
            QVERIFY(!store.contains(FirstPeer));
            QVERIFY(store.add(FirstPeer.toUpper(), QStringLiteral("office-pc"), approved));
            QVERIFY(store.add(SecondPeer, QStringLiteral("laptop"), approved.addSecs(60)));
            QVERIFY(store.remove(SecondPeer));
            QVERIFY(!store.remove(SecondPeer));
            // Only fingerprints are stored: a name or a short digest is no peer id.
            QVERIFY(!store.add(QStringLiteral("office-pc"), QStringLiteral("x"), approved));
            QVERIFY(!store.add(FirstPeer.left(63), QStringLiteral("x"), approved));
        }
        struct stat status {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
        QCOMPARE(int(status.st_mode & 07777), 0600);

        PeerNetTrustStore reloaded(path);
        QVERIFY(reloaded.load());
        QVERIFY(reloaded.error().isEmpty());
        QCOMPARE(reloaded.peers().size(), 1);
        PeerNetTrustedPeer peer;
        QVERIFY(reloaded.lookup(FirstPeer, &peer));
        QCOMPARE(peer.fingerprint, FirstPeer);
        QCOMPARE(peer.hostName, QStringLiteral("office-pc"));
        QCOMPARE(peer.approvedAt, approved);
        QVERIFY(!reloaded.contains(SecondPeer));
        QVERIFY(!reloaded.contains(QString()));
    }

    // A file that does not parse must not be overwritten by the next approval
    // (it may be the user's only copy of who was trusted): it is kept as .bak,
    // an older .bak is kept too, and the store starts empty.
    void brokenFileIsKeptAsBackup()
    {
        QTemporaryDir root;
        const QString path = QDir(root.path()).filePath(PeerNetTrustStore::defaultFileName());
        const QDateTime approved = QDateTime::currentDateTimeUtc();
        for (const QByteArray& broken : { QByteArray("{\"version\":1,\"peers\":[{\"fingerprint\""),
                                          QByteArray("{\"version\":1,\"peers\":[{\"fingerprint\":\"nope\"}]}") }) {
            writeTrustFile(path, broken, 0600);
            PeerNetTrustStore store(path);
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("does not parse; it is kept as")));
            QVERIFY(store.load());
            QVERIFY(store.peers().isEmpty());
            QVERIFY(!store.brokenFileBackup().isEmpty());
            QCOMPARE(trustFileContents(store.brokenFileBackup()), broken);
            QVERIFY(store.add(FirstPeer, QStringLiteral("office-pc"), approved));
            QCOMPARE(trustFileContents(store.brokenFileBackup()), broken);
        }
        QVERIFY(QFile::exists(path + QStringLiteral(".bak")));
        QVERIFY(QFile::exists(path + QStringLiteral(".bak.1")));
        PeerNetTrustStore reloaded(path);
        QVERIFY(reloaded.load());
        QVERIFY(reloaded.contains(FirstPeer));
    }

    // A store file others can read or write, or one of another user, could have
    // been planted to make a stranger trusted: nobody is trusted and it is not
    // written over.
    void exposedFileIsRefused_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("otherOwner");
        QTest::newRow("readable by others") << 0644 << false;
        QTest::newRow("writable by the group") << 0620 << false;
        QTest::newRow("another owner") << 0600 << true;
    }
    void exposedFileIsRefused()
    {
        QFETCH(int, mode);
        QFETCH(bool, otherOwner);
        QTemporaryDir root;
        const QString path = QDir(root.path()).filePath(PeerNetTrustStore::defaultFileName());
        {
            PeerNetTrustStore store(path);
            QVERIFY(store.load());
            QVERIFY(store.add(FirstPeer, QStringLiteral("office-pc"), QDateTime::currentDateTimeUtc()));
        }
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
        if (otherOwner) {
            if (::geteuid() != 0)
                QSKIP("making a file of another owner needs root");
            QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
        }
        const QByteArray before = trustFileContents(path);

        PeerNetTrustStore store(path);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no peer is trusted and the file is left")));
        QVERIFY(!store.load());
        QVERIFY(!store.error().isEmpty());
        QVERIFY(!store.contains(FirstPeer));
        QVERIFY(!store.add(SecondPeer, QStringLiteral("laptop"), QDateTime::currentDateTimeUtc()));
        QCOMPARE(trustFileContents(path), before);
    }
};

KBAY_TEST_MAIN(tst_PeerNetTrustStore)
#include "tst_PeerNetTrustStore.moc"
