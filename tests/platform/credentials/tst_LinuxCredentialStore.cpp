// The desktop's secret service as the program reaches it. The test starts a
// message bus of its own, on which the bus itself starts GNOME Keyring, unlocked
// with the test's password, in a home folder of the test: the user's own bus and
// keyring are never touched. Desktops without a bus or without a secret service
// must leave nothing remembered and nothing written, at once, said once in the log.
// Skipped when the bus or the keyring is not installed.

#include "LinuxCredentialStore.h"
#include "TestMain.h"
#include "TestWait.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <signal.h>

namespace {

// Far beyond what an answering bus or service needs: a call that returns well
// within it waited for no bound.
constexpr int LongBoundMs = TestWait::Ms;

const char* const StoreLogPrefix = "credential store:";

QStringList& heard()
{
    static QStringList lines;
    return lines;
}
QtMessageHandler forwarded = nullptr;
void hear(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    heard().append(message);
    if (forwarded)
        forwarded(type, context, message);
}
int storeLines()
{
    return int(heard().filter(QLatin1String(StoreLogPrefix)).size());
}

QStringList filesUnder(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    return files;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// A home of its own for the duration of a case, so that any file the store
// would write shows up there.
class OwnHome
{
public:
    OwnHome()
        : m_saved(qgetenv("HOME"))
    {
        qputenv("HOME", m_home.path().toUtf8());
    }
    ~OwnHome() { qputenv("HOME", m_saved); }
    QString path() const { return m_home.path(); }

private:
    QTemporaryDir m_home;
    QByteArray m_saved;
};

// Every call of a store that cannot reach a service fails without waiting.
void checkNothingKept(LinuxCredentialStore& store)
{
    QVERIFY(!store.available());
    QCOMPARE(store.read(QStringLiteral("alice")), QString());
    QVERIFY(!store.write(QStringLiteral("alice"), QStringLiteral("Al1ce!pass")));
    QCOMPARE(store.read(QStringLiteral("alice")), QString());
    QVERIFY(!store.remove(QStringLiteral("alice")));
}

} // namespace

class tst_LinuxCredentialStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void noSessionBus_data();
    void noSessionBus();
    void busWithoutSecretService();
    void keyringKeepsEachAccount_data();
    void keyringKeepsEachAccount();
    void serviceThatStopsAnswering();

private:
    bool startKeyringOnDemand();
    void endKeyring();

    QTemporaryDir m_root;
    QProcess m_bus;
    qint64 m_keyringPid = 0;
};

void tst_LinuxCredentialStore::initTestCase()
{
    const QString busDaemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (busDaemon.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon")).isEmpty())
        QSKIP("the message bus (dbus-daemon) or the keyring (gnome-keyring) is not installed");
    QVERIFY(m_root.isValid());
    forwarded = qInstallMessageHandler(hear);

    // The bus and the keyring it starts live in the test's folder: home, data,
    // configuration and runtime folders.
    QDir root(m_root.path());
    for (const char* folder : {"home", "run", "services"})
        QVERIFY(root.mkpath(QString::fromLatin1(folder)));
    QVERIFY(QFile::setPermissions(root.filePath("run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                            | QFileDevice::ExeOwner));
    const QString home = root.filePath("home");
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_DATA_HOME", QDir(home).filePath(".local/share").toUtf8());
    qputenv("XDG_CONFIG_HOME", QDir(home).filePath(".config").toUtf8());
    qputenv("XDG_CACHE_HOME", QDir(home).filePath(".cache").toUtf8());
    qputenv("XDG_RUNTIME_DIR", root.filePath("run").toUtf8());

    // A session bus that starts only the services of the test's own folder.
    const QString config = root.filePath("bus.conf");
    const QString busConfig = QStringLiteral(
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
        "<busconfig>\n"
        "  <type>session</type>\n"
        "  <listen>unix:dir=%1</listen>\n"
        "  <auth>EXTERNAL</auth>\n"
        "  <servicedir>%2</servicedir>\n"
        "  <policy context=\"default\">\n"
        "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
        "    <allow eavesdrop=\"true\"/>\n"
        "    <allow own=\"*\"/>\n"
        "  </policy>\n"
        "</busconfig>\n");
    QVERIFY(writeFile(config, busConfig.arg(m_root.path(), root.filePath("services")).toUtf8()));
    m_bus.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_bus.start(busDaemon, {QStringLiteral("--config-file=%1").arg(config), QStringLiteral("--nofork"),
                            QStringLiteral("--print-address=1")});
    QVERIFY(m_bus.waitForStarted(TestWait::Ms));
    QTRY_VERIFY_WITH_TIMEOUT(m_bus.canReadLine(), TestWait::Ms);
    const QByteArray address = m_bus.readLine().trimmed();
    QVERIFY(address.startsWith("unix:"));
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
}

void tst_LinuxCredentialStore::cleanupTestCase()
{
    endKeyring();
    if (m_bus.state() != QProcess::NotRunning) {
        m_bus.terminate();
        if (!m_bus.waitForFinished(TestWait::Ms))
            m_bus.kill();
        m_bus.waitForFinished(TestWait::Ms);
    }
    qInstallMessageHandler(forwarded);
}

void tst_LinuxCredentialStore::noSessionBus_data()
{
    QTest::addColumn<QByteArray>("address");
    QTest::newRow("no address") << QByteArray();
    QTest::newRow("a bus that is gone")
        << (QByteArray("unix:path=") + QFile::encodeName(QDir(m_root.path()).filePath("gone-bus")));
}

// Fault caught: a store that, without a session bus, lets GLib launch a bus of its
// own, waits for one, writes a file instead, or logs at every call.
void tst_LinuxCredentialStore::noSessionBus()
{
    QFETCH(QByteArray, address);
    const QByteArray testBus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (address.isNull())
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    else
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    OwnHome home;
    QElapsedTimer taken;
    taken.start();
    for (int store = 0; store < 2; ++store) {
        LinuxCredentialStore credentials(LongBoundMs, LongBoundMs);
        checkNothingKept(credentials);
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", testBus);
    QVERIFY2(taken.elapsed() < LongBoundMs / 2, qPrintable(QString::number(taken.elapsed())));
    QCOMPARE(filesUnder(home.path()), QStringList());
    QCOMPARE(storeLines(), 1);
}

// Fault caught: a store that calls into a bus where no secret service runs or can
// be started (and waits for an activation that never comes), or falls back to a file.
void tst_LinuxCredentialStore::busWithoutSecretService()
{
    OwnHome home;
    QElapsedTimer taken;
    taken.start();
    for (int store = 0; store < 2; ++store) {
        LinuxCredentialStore credentials(LongBoundMs, LongBoundMs);
        checkNothingKept(credentials);
    }
    QVERIFY2(taken.elapsed() < LongBoundMs / 2, qPrintable(QString::number(taken.elapsed())));
    QCOMPARE(filesUnder(home.path()), QStringList());
    QCOMPARE(storeLines(), 1);
    QVERIFY2(heard().filter(QLatin1String(StoreLogPrefix)).constFirst().contains(QLatin1String("not remembered")),
             qPrintable(heard().join('\n')));
}

void tst_LinuxCredentialStore::keyringKeepsEachAccount_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("secret");
    QTest::addColumn<QString>("replacement");
    QTest::newRow("plain") << QStringLiteral("carol") << QStringLiteral("Car0l!pass") << QStringLiteral("N3w-pass");
    QTest::newRow("quotes and spaces") << QStringLiteral("O'Brien \"the\" user") << QStringLiteral(" pa ss 'w' \"d\" ")
                                       << QStringLiteral("second \"one\"");
    QTest::newRow("non-ASCII") << QStringLiteral("用户 Ωμέγα 😀") << QStringLiteral("пароль ¥€ 密码")
                               << QStringLiteral("ñeẅ 🔑");
    // Names that differ from the neighbour's only in a blank or in letter case.
    QTest::newRow("neighbour with a blank") << QStringLiteral("alice ") << QStringLiteral("blank-pass")
                                            << QStringLiteral("blank-pass-2");
    QTest::newRow("neighbour in capitals") << QStringLiteral("Alice") << QStringLiteral("capital-pass")
                                           << QStringLiteral("capital-pass-2");
}

// Fault caught: a secret not kept, not replaced, not removed, kept under another
// account's entry, or changed on the way (quotes, blanks, non-ASCII text); a
// secret quoted in the log.
void tst_LinuxCredentialStore::keyringKeepsEachAccount()
{
    QFETCH(QString, account);
    QFETCH(QString, secret);
    QFETCH(QString, replacement);
    QVERIFY(startKeyringOnDemand());
    const QString neighbour = QStringLiteral("alice");
    const QString neighbourSecret = QStringLiteral("Al1ce!pass");
    const int linesBefore = int(heard().size());

    LinuxCredentialStore store;
    QVERIFY(store.available());
    QVERIFY(store.write(neighbour, neighbourSecret));
    QCOMPARE(store.read(account), QString());

    QVERIFY(store.write(account, secret));
    QCOMPARE(store.read(account), secret);
    // The service keeps it, not the store object: another store reads it too.
    QCOMPARE(LinuxCredentialStore().read(account), secret);
    QVERIFY(store.write(account, replacement));
    QCOMPARE(store.read(account), replacement);
    QCOMPARE(store.read(neighbour), neighbourSecret);

    QVERIFY(store.remove(account));
    QCOMPARE(store.read(account), QString());
    // Forgetting an account without an entry is no failure.
    QVERIFY(store.remove(account));
    QCOMPARE(store.read(neighbour), neighbourSecret);

    const QStringList lines = heard().mid(linesBefore);
    for (const QString& text : {secret, replacement, neighbourSecret})
        QVERIFY2(!lines.join('\n').contains(text), qPrintable(lines.join('\n')));
}

// Fault caught: a store that freezes the program when the service takes the
// request and never answers, or asks it again at every later call.
void tst_LinuxCredentialStore::serviceThatStopsAnswering()
{
    QVERIFY(startKeyringOnDemand());
    const int boundMs = 2000;
    LinuxCredentialStore store(boundMs, LongBoundMs);
    QVERIFY(store.available());
    QVERIFY(::kill(pid_t(m_keyringPid), SIGSTOP) == 0);
    struct Resume
    {
        qint64 pid;
        ~Resume() { ::kill(pid_t(pid), SIGCONT); }
    } resume{m_keyringPid};

    QElapsedTimer taken;
    taken.start();
    QVERIFY(!store.write(QStringLiteral("alice"), QStringLiteral("Al1ce!pass")));
    // Well before the 25 s after which the bus connection itself would give up.
    QVERIFY2(taken.elapsed() < 20000, qPrintable(QString::number(taken.elapsed())));
    taken.restart();
    QVERIFY(!store.available());
    QCOMPARE(store.read(QStringLiteral("alice")), QString());
    QVERIFY(!store.remove(QStringLiteral("alice")));
    QVERIFY2(taken.elapsed() < boundMs, qPrintable(QString::number(taken.elapsed())));
}

// The bus starts the keyring at the store's first request, as a desktop whose
// keyring is installed but not started with the session does. The keyring writes
// its process id where the test finds it.
bool tst_LinuxCredentialStore::startKeyringOnDemand()
{
    QDir root(m_root.path());
    const QString serviceFile = root.filePath("services/org.freedesktop.secrets.service");
    if (QFile::exists(serviceFile))
        return true;
    const QString keyring = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
    const QString password = root.filePath("keyring-password");
    const QString pidFile = root.filePath("keyring.pid");
    if (!writeFile(password, "testpassword"))
        return false;
    const QString service = QStringLiteral("[D-BUS Service]\n"
                                           "Name=org.freedesktop.secrets\n"
                                           "Exec=/bin/sh -c \"echo $$ > '%1'; exec '%2' --foreground --unlock"
                                           " --components=secrets < '%3'\"\n")
                                .arg(pidFile, keyring, password);
    if (!writeFile(serviceFile, service.toUtf8()))
        return false;
    // The bus reads its service folder again.
    QProcess reload;
    reload.setProcessChannelMode(QProcess::ForwardedChannels);
    reload.start(QStandardPaths::findExecutable(QStringLiteral("dbus-send")),
                 {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                  QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                  QStringLiteral("org.freedesktop.DBus.ReloadConfig")});
    if (!reload.waitForFinished(TestWait::Ms) || reload.exitCode() != 0)
        return false;
    // Started by the first store that asks.
    if (!LinuxCredentialStore().available())
        return false;
    QFile pid(pidFile);
    if (!pid.open(QIODevice::ReadOnly))
        return false;
    m_keyringPid = pid.readAll().trimmed().toLongLong();
    return m_keyringPid > 1;
}

// Ends the keyring while its bus still runs, so that the bus collects it.
void tst_LinuxCredentialStore::endKeyring()
{
    if (m_keyringPid <= 1)
        return;
    const pid_t pid = pid_t(m_keyringPid);
    m_keyringPid = 0;
    ::kill(pid, SIGCONT);
    ::kill(pid, SIGTERM);
    QTRY_VERIFY_WITH_TIMEOUT(::kill(pid, 0) != 0, TestWait::Ms);
}

KBAY_TEST_GUILESS_MAIN(tst_LinuxCredentialStore)
#include "tst_LinuxCredentialStore.moc"
