/*
 * Runs PeerNetIdentity::loadOrCreate() against real files in temporary folders and checks both
 * what it returns and what it leaves on disk. One test makes an identity, loads it again from the
 * same folder and compares the two, while a message handler collects the log of both calls. The
 * other makes a good pair, damages one of its files in the way the data row names, and expects the
 * next load to refuse the pair without changing a byte. The two helpers read mode and contents
 * straight from the file system, so the checks don't rest on what the class reports about itself.
 */
#include "PeerNetIdentity.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The mask keeps the permission, set-id and sticky bits and drops the file type, so a result
// compares directly with an octal literal such as 0600. A failed stat gives -1, which equals no
// mode.
int identityFileMode(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return -1;
    return int(status.st_mode & 07777);
}

// A file that can't be opened reads as "<missing>", so comparing before and after also shows that
// an absent file was not created.
QByteArray identityFileContents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

// The installation's LAN identity: made once, kept private, never replaced
// behind the user's back.
class tst_PeerNetIdentity : public QObject
{
    Q_OBJECT

private slots:
    // A second start must prove the same peer id, else every approved peer
    // would lose this PC; the files must be private from the first byte on.
    void madeOnceAndReusedWithPrivateFiles()
    {
        QTemporaryDir root;
        // Neither "data" nor "kbay" exists yet, so loadOrCreate() has to make the whole path.
        const QString folder = QDir(root.path()).filePath(QStringLiteral("data/kbay"));
        // Both are static because a message handler is a plain function pointer: the lambda can't
        // capture locals. It passes each line on, so the test's usual log still shows it.
        static QStringList logged;
        static QtMessageHandler previous = nullptr;
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            logged << text;
            previous(type, context, text);
        });
        const PeerNetIdentity first = PeerNetIdentity::loadOrCreate(folder);
        QVERIFY2(first.isValid(), qPrintable(first.error()));
        QVERIFY(first.isNew());
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(first.fingerprint()).hasMatch());
        QCOMPARE(first.fingerprint(), PeerNetIdentity::fingerprintOf(first.certificate()));
        QCOMPARE(first.privateKey().algorithm(), QSsl::Ec);
        QCOMPARE(first.privateKey().length(), 256);
        QVERIFY(first.certificate().isSelfSigned());
        QCOMPARE(identityFileMode(first.keyPath()), 0600);
        QCOMPARE(identityFileMode(first.certificatePath()), 0600);
        QCOMPARE(identityFileMode(folder), 0700);
        // The key's text never lands anywhere but its file.
        QVERIFY(!identityFileContents(first.certificatePath()).contains("PRIVATE KEY"));

        const PeerNetIdentity second = PeerNetIdentity::loadOrCreate(folder);
        QVERIFY2(second.isValid(), qPrintable(second.error()));
        QVERIFY(!second.isNew());
        QCOMPARE(second.fingerprint(), first.fingerprint());
        QCOMPARE(second.privateKey(), first.privateKey());
        // Put back only after the second load, so the collected lines cover making and loading
        // alike.
        qInstallMessageHandler(previous);
        // Neither the making nor the loading logs the key.
        const QString keyText = QString::fromLatin1(identityFileContents(first.keyPath()));
        // The second line of the PEM text, the first one after the BEGIN header, is key material
        // itself. The length check keeps the search below from passing or failing on an empty or
        // trivial string.
        const QString keyBody = keyText.section(QLatin1Char('\n'), 1, 1);
        QVERIFY(keyBody.size() > 20);
        for (const QString& line : logged)
            QVERIFY2(!line.contains(QLatin1String("PRIVATE KEY")) && !line.contains(keyBody), qPrintable(line));

        // Two installations are two peers.
        const PeerNetIdentity other = PeerNetIdentity::loadOrCreate(QDir(root.path()).filePath(QStringLiteral("other")));
        QVERIFY(other.isValid());
        QVERIFY(other.fingerprint() != first.fingerprint());
    }

    // Each pair that cannot be used as it stands is refused with a log line and
    // left byte for byte as it was: a key others can read may have been copied,
    // a file of another user may have been planted, and a torn pair must not be
    // replaced by an identity nobody approved.
    void unusablePairIsRefusedAndKept_data()
    {
        // The first word picks the file, the rest the damage; a rest that is none of the named
        // kinds is read as an octal mode. The second column must appear in both the warning and
        // error().
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("logged");
        QTest::newRow("key readable by others") << "key 0644" << "has mode 0644";
        QTest::newRow("key readable by the group") << "key 0640" << "has mode 0640";
        QTest::newRow("certificate writable by others") << "certificate 0666" << "has mode 0666";
        QTest::newRow("key of another owner") << "key owner" << "belongs to user id 65534";
        QTest::newRow("key missing") << "key missing" << "is missing";
        QTest::newRow("certificate missing") << "certificate missing" << "is missing";
        QTest::newRow("key not a key") << "key garbage" << "does not hold a private key";
        QTest::newRow("certificate not a certificate") << "certificate garbage" << "does not hold a certificate";
        QTest::newRow("key of another identity") << "key foreign" << "does not belong to the certificate";
        QTest::newRow("key a symbolic link") << "key symlink" << "is not a regular file";
    }
    void unusablePairIsRefusedAndKept()
    {
        QFETCH(QString, damage);
        QFETCH(QString, logged);
        QTemporaryDir root;
        const QString folder = root.path();
        const PeerNetIdentity original = PeerNetIdentity::loadOrCreate(folder);
        QVERIFY(original.isValid());
        const QString target = damage.startsWith(QLatin1String("key")) ? original.keyPath() : original.certificatePath();
        const QString how = damage.section(QLatin1Char(' '), 1);
        if (how == QLatin1String("missing")) {
            QVERIFY(QFile::remove(target));
        } else if (how == QLatin1String("garbage")) {
            QFile file(target);
            // Truncating the existing file keeps its mode and owner, so only the contents give a
            // reason to refuse it.
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("-----BEGIN NOTHING-----\n");
        } else if (how == QLatin1String("owner")) {
            if (::geteuid() != 0)
                QSKIP("making a file of another owner needs root");
            QCOMPARE(::chown(QFile::encodeName(target).constData(), 65534, 65534), 0);
        } else if (how == QLatin1String("foreign")) {
            const PeerNetIdentity foreign = PeerNetIdentity::loadOrCreate(QDir(folder).filePath(QStringLiteral("foreign")));
            // QFile::copy() does not overwrite, so the old key goes first. Setting owner-only
            // permissions afterwards leaves the mismatch with the certificate as the reason for
            // refusal, not the mode.
            QVERIFY(QFile::remove(target));
            QVERIFY(QFile::copy(foreign.keyPath(), target));
            QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        } else if (how == QLatin1String("symlink")) {
            const QString elsewhere = QDir(folder).filePath(QStringLiteral("elsewhere.key"));
            QVERIFY(QFile::rename(target, elsewhere));
            QVERIFY(QFile::link(elsewhere, target));
        } else {
            // For "key 0644", how is "0644", and base 8 turns it into the mode bits rw-r--r--.
            QCOMPARE(::chmod(QFile::encodeName(target).constData(), how.toInt(nullptr, 8)), 0);
        }
        // Taken after the damage: the pair must stay as loadOrCreate() found it, not return to its
        // original state.
        const QByteArray keyBefore = identityFileContents(original.keyPath());
        const QByteArray certificateBefore = identityFileContents(original.certificatePath());

        // Registered before the call, since it applies to messages still to come; the test also
        // fails if the warning never appears.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("is refused and left as it is:.*")
                                                              + QRegularExpression::escape(logged)));
        const PeerNetIdentity refused = PeerNetIdentity::loadOrCreate(folder);
        QVERIFY(!refused.isValid());
        QVERIFY(!refused.isNew());
        QVERIFY(refused.fingerprint().isEmpty());
        QVERIFY(refused.privateKey().isNull());
        QVERIFY2(refused.error().contains(logged), qPrintable(refused.error()));
        QCOMPARE(identityFileContents(original.keyPath()), keyBefore);
        QCOMPARE(identityFileContents(original.certificatePath()), certificateBefore);
    }
};

KBAY_TEST_MAIN(tst_PeerNetIdentity)
#include "tst_PeerNetIdentity.moc"
