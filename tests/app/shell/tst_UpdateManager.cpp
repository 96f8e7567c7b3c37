/*
 * Runs an UpdateManager against a local test server and checks the way from a device manifest to
 * an unpacked firmware package: percentages, version order, address building, download, hash check
 * and extraction. Initial setup starts the server, makes a temporary folder and fixes the time
 * stamp; these are shared by the tests, while handler and request log are reset before each run.
 * The tests that download give the server an answer, attach signal spies to a fresh manager, call
 * downloadFile and judge the outcome by the signals and by what lies on disk.
 */
#include "NetTestServer.h"
#include "TestMain.h"
#include "TestWait.h"
#include "NetTestZip.h"
#include "UpdateManager.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

// The slots named with _data fill the rows for the slot of the same name, and Qt Test runs that
// slot once per row. Server and folder outlive a single test, so files written by one test are
// still there for the next; tests therefore use their own file names or remove the old file first.
class tst_UpdateManager : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first test and skips the tests if a check in it fails, so
    // they can rely on the folder and the server.
    void initTestCase();
    // Runs before each test function and before each data row, not once per class.
    void init();

    void percentage_data();
    void percentage();
    void isNewer_data();
    void isNewer();
    void addressesCarryTheCacheBreaker();
    void packageAddressStaysInTheModelFolder_data();
    void packageAddressStaysInTheModelFolder();
    void packageAddressOnAServer_data();
    void packageAddressOnAServer();
    void manifestThenVerifiedPackage();
    void hashMismatchIsNeverHandedOn();
    void secondDownloadFromFinishedHandler();
    void missingFolderFailsDuringTheCall();
    void callDuringRunningDownloadLeavesItAlone();
    void unknownSizeReportsZero();

private:
    // Writes a zip with the single entry app.bin into m_dir and returns its bytes. The file stays
    // on disk, so a test can also pass its path to extractPackage. An empty result means that
    // writing or reading failed.
    QByteArray makePackage(const QString& name);
    // Builds the JSON of a manifest with one usable entry. An empty sha256 leaves the hash key out
    // altogether instead of storing an empty text.
    QByteArray manifest(const QString& version, const QString& sha256) const;

    // QTemporaryDir deletes the folder with its contents when the test object is destroyed.
    QTemporaryDir m_dir;
    NetTestServer m_server;
    // A fixed time makes the cache breaker predictable: 2026-01-02 03:04:05 becomes
    // key=20260102030405.
    QDateTime m_time;
};

void tst_UpdateManager::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(m_server.start());
    m_time = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
}

void tst_UpdateManager::init()
{
    m_server.requests.clear();
    // packageAddressOnAServer installs a handler that refers to one of its local variables.
    // Dropping it here keeps it from being called once that variable is gone.
    m_server.setHandler(nullptr);
}

QByteArray tst_UpdateManager::makePackage(const QString& name)
{
    const QString path = m_dir.filePath(name);
    // QVERIFY can't be used here, since it returns without a value on failure; the empty array
    // carries the failure to the caller instead.
    if (!writeTestZip(path, {{QStringLiteral("app.bin"), "new firmware", 0100644}}))
        return QByteArray();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QByteArray tst_UpdateManager::manifest(const QString& version, const QString& sha256) const
{
    QJsonObject entry{{QStringLiteral("FirmwareVersion"), version},
                      {QStringLiteral("FirmwareURL"), QStringLiteral("app.zip")},
                      {QStringLiteral("IsPush"), QStringLiteral("1")}};
    if (!sha256.isEmpty())
        entry.insert(QStringLiteral("FirmwareSHA256"), sha256);
    // The text beside the entry is deliberate: a manifest list may hold something that is not an
    // object, and readManifest has to drop it. manifestThenVerifiedPackage expects one entry out
    // of these two.
    const QJsonObject root{{QStringLiteral("Device"), QJsonArray{entry, QStringLiteral("not an entry")}}};
    return QJsonDocument(root).toJson();
}

void tst_UpdateManager::percentage_data()
{
    QTest::addColumn<qlonglong>("received");
    QTest::addColumn<qlonglong>("total");
    QTest::addColumn<int>("percent");
    QTest::newRow("half") << 512LL << 1024LL << 50;
    // 1023 * 100 / 1024 is 99.9, so rounding would show 100 before the last byte has arrived.
    QTest::newRow("truncated, not rounded") << 1023LL << 1024LL << 99;
    QTest::newRow("whole") << 1024LL << 1024LL << 100;
    // Qt's network replies give -1 as the total when the size is not known; dividing by it would
    // yield a negative percentage.
    QTest::newRow("size unknown") << 4096LL << -1LL << 0;
    QTest::newRow("total zero") << 10LL << 0LL << 0;
    QTest::newRow("nothing yet") << 0LL << 1024LL << 0;
}

// Catches: rounding instead of truncation, or a division by an unknown size.
void tst_UpdateManager::percentage()
{
    QFETCH(qlonglong, received);
    QFETCH(qlonglong, total);
    QFETCH(int, percent);
    UpdateManager manager;
    QSignalSpy progress(&manager, &UpdateManager::downloadProgress);
    // Calls the slot directly, so no network is involved, and the signal has to come out before
    // the call returns.
    manager.onDownloadProgress(received, total);
    QCOMPARE(progress.count(), 1);
    QCOMPARE(progress.at(0).at(0).toInt(), percent);
}

void tst_UpdateManager::isNewer_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("newer");
    QTest::newRow("minor step") << QStringLiteral("1.3") << QStringLiteral("1.2") << true;
    QTest::newRow("numbers, not text") << QStringLiteral("1.10") << QStringLiteral("1.9") << true;
    QTest::newRow("program version") << QStringLiteral("1.0.19") << QStringLiteral("1.0.2") << true;
    QTest::newRow("equal is not newer") << QStringLiteral("1.2") << QStringLiteral("1.2") << false;
    // Both sides count as 1.2.0, so neither is newer. A comparison by number of parts would get
    // this wrong.
    QTest::newRow("missing part counts 0") << QStringLiteral("1.2") << QStringLiteral("1.2.0") << false;
    QTest::newRow("extra part") << QStringLiteral("1.2.1") << QStringLiteral("1.2") << true;
    QTest::newRow("older") << QStringLiteral("1.9.9") << QStringLiteral("2") << false;
    QTest::newRow("text part counts 0") << QStringLiteral("1.a") << QStringLiteral("1.0") << false;
    QTest::newRow("empty") << QString() << QStringLiteral("0") << false;
    // Empty parts are dropped, not counted as 0.
    QTest::newRow("empty part dropped") << QStringLiteral("1..3") << QStringLiteral("1.2") << true;
    QTest::newRow("empty part on the right") << QStringLiteral("1.3") << QStringLiteral("1..3") << false;
    QTest::newRow("leading and trailing dots") << QStringLiteral(".2.") << QStringLiteral("1.9") << true;
}

// Catches: text comparison of versions ("1.10" < "1.9"), an empty part taken
// for 0 ("1..3" older than "1.2").
void tst_UpdateManager::isNewer()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, newer);
    QCOMPARE(UpdateManager::isNewer(a, b), newer);
}

// Catches: a cache breaker in the wrong format or glued onto an existing query.
void tst_UpdateManager::addressesCarryTheCacheBreaker()
{
    UpdateManager manager;
    QVERIFY(manager.firmwareBaseUrl().startsWith(QLatin1String("https://")));
    // No slash at the end here, while the tests using the server set a base address that ends in
    // one. Both forms have to be joined with the model name by a single slash.
    manager.setFirmwareBaseUrl(QStringLiteral("https://fw.test/ZorviDriver/Firmware"));
    QCOMPARE(manager.manifestUrl(QStringLiteral("LW760"), m_time),
             QStringLiteral("https://fw.test/ZorviDriver/Firmware/LW760/version.json?key=20260102030405"));
    QCOMPARE(manager.packageUrl(QStringLiteral("LW760"), QStringLiteral("v1.3/app.zip"), m_time),
             QStringLiteral("https://fw.test/ZorviDriver/Firmware/LW760/v1.3/app.zip?key=20260102030405"));
    // The address already has a query, so the key must follow with "&"; a second "?" would become
    // part of the lang value.
    QCOMPARE(UpdateManager::withCacheBreaker(QStringLiteral("https://fw.test/log.json?lang=en"), m_time),
             QStringLiteral("https://fw.test/log.json?lang=en&key=20260102030405"));
}

void tst_UpdateManager::packageAddressStaysInTheModelFolder_data()
{
    QTest::addColumn<QString>("relative");
    // Resolved against the LW760 folder this gives Firmware/OtherModel/app.zip, the package of
    // another model.
    QTest::newRow("climbs") << QStringLiteral("../OtherModel/app.zip");
    QTest::newRow("encoded climb") << QStringLiteral("%2e%2e/app.zip");
    // By the usual URL rules a leading slash replaces the whole path of the base address, and a
    // full address as in the next row replaces the host too.
    QTest::newRow("absolute path") << QStringLiteral("/etc/app.zip");
    QTest::newRow("other host") << QStringLiteral("http://elsewhere.test/app.zip");
    QTest::newRow("empty") << QString();
}

// Catches: a manifest entry that points the package download anywhere else.
void tst_UpdateManager::packageAddressStaysInTheModelFolder()
{
    QFETCH(QString, relative);
    UpdateManager manager;
    QVERIFY(manager.packageUrl(QStringLiteral("LW760"), relative, m_time).isEmpty());
}

void tst_UpdateManager::packageAddressOnAServer_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("plain") << QStringLiteral("app.zip") << true;
    QTest::newRow("subfolder") << QStringLiteral("v1.3/app.zip") << true;
    QTest::newRow("dot step") << QStringLiteral("./v1.3/app.zip") << true;
    // Resolves to LW760/app.zip, so it stays inside. Together with the next row it shows that
    // refusing anything with ".." or "%" would be too strict.
    QTest::newRow("climb back into the folder") << QStringLiteral("v1.3/../app.zip") << true;
    QTest::newRow("escaped dot in a name") << QStringLiteral("app%2ezip") << true;
    QTest::newRow("dot, escaped dot") << QStringLiteral(".%2e/Other/app.zip") << false;
    QTest::newRow("escaped dot, dot") << QStringLiteral("%2e./Other/app.zip") << false;
    // There is no plain slash after the dots, so a check that splits at "/" before undoing escapes
    // sees one harmless name, "..%2fOther".
    QTest::newRow("climb, escaped slash") << QStringLiteral("..%2fOther/app.zip") << false;
    QTest::newRow("capital escapes") << QStringLiteral("%2E%2E%2FOther/app.zip") << false;
    // Undoing escapes once gives "%2e%2e", which still looks like a name; the second pass gives
    // "..". A check has to repeat until nothing changes.
    QTest::newRow("escaped twice") << QStringLiteral("%252e%252e/Other/app.zip") << false;
    QTest::newRow("escaped backslash") << QStringLiteral("..%5cOther/app.zip") << false;
    // v1.3/../../Other/app.zip: the first climb only leaves v1.3, the second leaves LW760.
    QTest::newRow("deeper climb, escaped") << QStringLiteral("v1.3/..%2f..%2fOther/app.zip") << false;
}

// Catches: a manifest's package address that the service, undoing its escapes
// and resolving its dot steps, reads as a file outside the model's folder (the
// package of another model, or any file the service holds).
void tst_UpdateManager::packageAddressOnAServer()
{
    QFETCH(QString, relative);
    QFETCH(bool, accepted);
    // A file server as many are: escapes undone until none is left, "\" taken
    // for "/" as on Windows, dot steps resolved, then the file looked up.
    QByteArrayList resolved;
    m_server.setHandler([&resolved](const NetTestRequest& request) {
        QString path = QString::fromLatin1(request.path());
        // Ends when a pass changes nothing, so "%252e" goes through "%2e" to ".". The backslashes
        // are turned only afterwards, because "%5c" has to be undone first.
        for (QString next; (next = QUrl::fromPercentEncoding(path.toUtf8())) != path;)
            path = next;
        path = QDir::cleanPath(path.replace(QLatin1Char('\\'), QLatin1Char('/')));
        // Keeps the path as the server understood it, for the checks below; the raw request path
        // would hide the climb.
        resolved << path.toUtf8();
        NetTestResponse response;
        if (path.startsWith(QLatin1String("/ZorviDriver/Firmware/LW760/")) && path.endsWith(QLatin1String("app.zip"))) {
            response.body = "LW760 package";
        } else if (path.startsWith(QLatin1String("/ZorviDriver/Firmware/Other/"))) {
            response.body = "another model's package";
        } else {
            response.status = 404;
            response.body = "not found";
        }
        return response;
    });
    UpdateManager manager;
    manager.setFirmwareBaseUrl(m_server.baseUrl() + "/ZorviDriver/Firmware/");
    QSignalSpy finished(&manager, &UpdateManager::downloadFinished);

    const QString url = manager.packageUrl(QStringLiteral("LW760"), relative, m_time);
    const QString packagePath = m_dir.filePath(QStringLiteral("address.zip"));
    // The rows share this file name. Without the removal, a package left by an earlier accepted
    // row could satisfy the content check of this one.
    QFile::remove(packagePath);
    // An empty address is how packageUrl refuses. If it wrongly returns one for a row to be
    // refused, the download still runs first, so that the failure message can name the path the
    // server reached. The comparison with accepted comes after that.
    if (!url.isEmpty()) {
        manager.downloadFile(url, packagePath);
        QVERIFY(finished.wait(TestWait::Ms));
        // One request per download, so first() below is the address under test.
        QCOMPARE(resolved.size(), 1);
        QVERIFY2(resolved.first().startsWith("/ZorviDriver/Firmware/LW760/"),
                 "the service read the address as " + resolved.first());
    }
    QCOMPARE(!url.isEmpty(), accepted);
    if (accepted) {
        QCOMPARE(finished.first().at(0).toBool(), true);
        QFile file(packagePath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("LW760 package"));
    }
}

// The whole road of an update page: manifest with cache breaker, version
// comparison, package download checked against the published hash,
// extraction. Catches a break anywhere along it.
void tst_UpdateManager::manifestThenVerifiedPackage()
{
    const QByteArray package = makePackage(QStringLiteral("served.zip"));
    QVERIFY(!package.isEmpty());
    const QString sha = QString::fromLatin1(QCryptographicHash::hash(package, QCryptographicHash::Sha256).toHex());
    NetTestResponse manifestReply;
    // toHex gives small letters and the manifest gets capitals, so the later checks pass only if
    // the hash is compared without regard to case.
    manifestReply.body = manifest(QStringLiteral("1.10"), sha.toUpper());
    m_server.route("/ZorviDriver/Firmware/LW760/version.json", manifestReply);
    NetTestResponse packageReply;
    packageReply.body = package;
    m_server.route("/ZorviDriver/Firmware/LW760/app.zip", packageReply);

    UpdateManager manager;
    manager.setFirmwareBaseUrl(m_server.baseUrl() + "/ZorviDriver/Firmware/");
    QSignalSpy progress(&manager, &UpdateManager::downloadProgress);
    QSignalSpy finished(&manager, &UpdateManager::downloadFinished);

    // downloadFile does not create the target folder; missingFolderFailsDuringTheCall shows that
    // it fails without one.
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("fw"))));
    const QString manifestPath = m_dir.filePath(QStringLiteral("fw/version.json"));
    manager.downloadFile(manager.manifestUrl(QStringLiteral("LW760"), m_time), manifestPath);
    QVERIFY(finished.wait(TestWait::Ms));
    // takeFirst empties the spy, so that the count of 1 after the package download refers to that
    // download alone.
    QCOMPARE(finished.takeFirst().at(0).toBool(), true);
    QCOMPARE(m_server.requests.value(0).query(), QByteArray("key=20260102030405"));

    const QJsonArray entries = UpdateManager::readManifest(manifestPath);
    QCOMPARE(entries.size(), 1);
    const QJsonObject entry = entries.first().toObject();
    QVERIFY(UpdateManager::isNewer(entry.value(QStringLiteral("FirmwareVersion")).toString(), QStringLiteral("1.9")));

    const QString packagePath = m_dir.filePath(QStringLiteral("fw/app.zip"));
    const QString published = UpdateManager::publishedSha256(entry, QStringLiteral("FirmwareURL"));
    // publishedSha256 is given the key of the address, FirmwareURL, and must find the value stored
    // under FirmwareSHA256. It comes back as written, capitals included.
    QCOMPARE(published, sha.toUpper());
    const QString url = manager.packageUrl(QStringLiteral("LW760"), entry.value(QStringLiteral("FirmwareURL")).toString(),
                                           m_time);
    // Drops the progress of the manifest download; otherwise its last value could pass for that of
    // the package.
    progress.clear();
    manager.downloadFile(url, packagePath, published);
    QVERIFY(finished.wait(TestWait::Ms));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().at(0).toBool(), true);
    QVERIFY(!progress.isEmpty());
    QCOMPARE(progress.last().at(0).toInt(), 100);

    // Only fw exists so far, so extractPackage has to create the two folders below it.
    const QString folder = m_dir.filePath(QStringLiteral("fw/firmwareUpgrade/app"));
    QVERIFY(UpdateManager::extractPackage(packagePath, folder, published));
    QFile extracted(QDir(folder).filePath(QStringLiteral("app.bin")));
    QVERIFY(extracted.open(QIODevice::ReadOnly));
    QCOMPARE(extracted.readAll(), QByteArray("new firmware"));
}

// Catches: a package that does not match its manifest reported as good, kept
// on disk, or extracted.
void tst_UpdateManager::hashMismatchIsNeverHandedOn()
{
    const QByteArray package = makePackage(QStringLiteral("tampered.zip"));
    NetTestResponse packageReply;
    packageReply.body = package;
    m_server.route("/LW760/app.zip", packageReply);
    const QString wrong = QString::fromLatin1(QCryptographicHash::hash("other", QCryptographicHash::Sha256).toHex());

    UpdateManager manager;
    QSignalSpy finished(&manager, &UpdateManager::downloadFinished);
    const QString packagePath = m_dir.filePath(QStringLiteral("mismatch.zip"));
    // The archive itself is intact and the server answers normally; the wrong hash is the one
    // reason for this download to fail.
    manager.downloadFile(m_server.baseUrl() + "/LW760/app.zip", packagePath, wrong);
    QVERIFY(finished.wait(TestWait::Ms));
    QCOMPARE(finished.first().at(0).toBool(), false);
    QVERIFY(!QFile::exists(packagePath));

    const QString folder = m_dir.filePath(QStringLiteral("mismatch-folder"));
    // Uses the archive makePackage left on disk, since the downloaded copy must be gone. It could
    // be unpacked, so a refusal here comes from the hash, not from a damaged file.
    QVERIFY(!UpdateManager::extractPackage(m_dir.filePath(QStringLiteral("tampered.zip")), folder, wrong));
    QVERIFY(!QFile::exists(QDir(folder).filePath(QStringLiteral("app.bin"))));
    // A text that is no hash must count as a mismatch, not as "no hash given".
    QVERIFY(!UpdateManager::extractPackage(m_dir.filePath(QStringLiteral("tampered.zip")), folder,
                                           QStringLiteral("not-a-hash")));
}

// Catches: the handler's signals connected twice after a second call made
// from the first call's downloadFinished handler.
void tst_UpdateManager::secondDownloadFromFinishedHandler()
{
    NetTestResponse first;
    first.body = manifest(QStringLiteral("1.3"), QString());
    m_server.route("/fw/version.json", first);
    NetTestResponse second;
    second.body = QByteArray(2048, 'p');
    m_server.route("/fw/app.zip", second);

    UpdateManager manager;
    // The spies are connected before the lambda below, and Qt calls direct connections in the
    // order they were made. So the first end is already recorded when the lambda starts the second
    // download.
    QSignalSpy finished(&manager, &UpdateManager::downloadFinished);
    QSignalSpy progress(&manager, &UpdateManager::downloadProgress);
    int calls = 0;
    int progressAtSecondStart = -1;
    connect(&manager, &UpdateManager::downloadFinished, this, [&](bool ok) {
        // The counter rises on each end, so the second download's end does not start another;
        // without it the chain would never stop.
        if (++calls == 1 && ok) {
            progressAtSecondStart = progress.count();
            manager.downloadFile(m_server.baseUrl() + "/fw/app.zip", m_dir.filePath(QStringLiteral("second.zip")));
        }
    });
    manager.downloadFile(m_server.baseUrl() + "/fw/version.json", m_dir.filePath(QStringLiteral("first.json")));
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, TestWait::Ms);
    // A copy, because the spy goes on collecting during the third download and its last value
    // would then belong to that one.
    const QList<QVariantList> progressOfTwo = progress;
    // A third download's end comes behind any end the first two left queued.
    NetTestResponse third;
    third.body = "third";
    m_server.route("/fw/third.json", third);
    manager.downloadFile(m_server.baseUrl() + "/fw/third.json", m_dir.filePath(QStringLiteral("third.json")));
    // Waits for at least three and then compares exactly: an end reported twice makes the count 4
    // and fails the next line.
    QTRY_VERIFY_WITH_TIMEOUT(finished.count() >= 3, TestWait::Ms);
    QCOMPARE(finished.count(), 3);
    QCOMPARE(finished.at(2).at(0).toBool(), true);
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    QCOMPARE(finished.at(1).at(0).toBool(), true);
    // The progress count must have grown since the second download began, which shows that its
    // progress still reaches the manager after the restart.
    QVERIFY(progressOfTwo.count() > progressAtSecondStart);
    QCOMPARE(progressOfTwo.last().at(0).toInt(), 100);
}

// Catches: the failure to open the file reported later than the call.
void tst_UpdateManager::missingFolderFailsDuringTheCall()
{
    UpdateManager manager;
    QSignalSpy finished(&manager, &UpdateManager::downloadFinished);
    manager.downloadFile(m_server.baseUrl() + "/fw/version.json", m_dir.filePath(QStringLiteral("none/version.json")));
    // No event loop has run since the call, so a count of 1 proves the signal was sent from inside
    // downloadFile. A caller has to be connected before calling it.
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().at(0).toBool(), false);
}

// Catches: a second call taking over the running download's hash or target.
void tst_UpdateManager::callDuringRunningDownloadLeavesItAlone()
{
    NetTestResponse slow;
    // The delay keeps the first download running while the second call is made.
    slow.delayMs = 150;
    slow.body = "manifest";
    m_server.route("/fw/slow.json", slow);
    const QString sha = QString::fromLatin1(QCryptographicHash::hash("manifest", QCryptographicHash::Sha256).toHex());
    const QString other = m_dir.filePath(QStringLiteral("other.zip"));
    QFile keep(other);
    QVERIFY(keep.open(QIODevice::WriteOnly));
    // Stands for a file already at the refused call's target; that call must not remove it.
    keep.write("someone else's file");
    keep.close();

    UpdateManager manager;
    QSignalSpy finished(&manager, &UpdateManager::downloadFinished);
    manager.downloadFile(m_server.baseUrl() + "/fw/slow.json", m_dir.filePath(QStringLiteral("slow.json")), sha);
    // "00" is too short to be a SHA-256. If it replaced the running download's hash, that download
    // would end with false instead of true.
    manager.downloadFile(m_server.baseUrl() + "/fw/app.zip", other, QStringLiteral("00"));
    // The refusal arrives during the call and is the first signal; the running download's own end
    // follows as the second.
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    QVERIFY(finished.wait(TestWait::Ms));
    QCOMPARE(finished.at(1).at(0).toBool(), true);
    QVERIFY(QFile::exists(other));
}

// Catches: a meaningless percentage while the server has not told the size.
void tst_UpdateManager::unknownSizeReportsZero()
{
    NetTestResponse reply;
    reply.body = QByteArray(90000, 'u');
    // Without a length the reply's total stays unknown while data arrives. The pauses between the
    // chunks spread the arrival, so that more than one progress signal can be seen.
    reply.noLength = true;
    reply.chunks = 3;
    reply.chunkGapMs = 150;
    m_server.route("/fw/log.json", reply);

    UpdateManager manager;
    QSignalSpy progress(&manager, &UpdateManager::downloadProgress);
    QSignalSpy finished(&manager, &UpdateManager::downloadFinished);
    manager.downloadFile(m_server.baseUrl() + "/fw/log.json", m_dir.filePath(QStringLiteral("log.json")));
    QVERIFY(finished.wait(TestWait::Ms));
    QCOMPARE(finished.first().at(0).toBool(), true);
    QVERIFY(progress.count() >= 2);
    // The last value is left out: once the reply has ended, its size is known, and the closing
    // signal may report 100.
    for (int i = 0; i < progress.count() - 1; ++i)
        QCOMPARE(progress.at(i).at(0).toInt(), 0);
    const int last = progress.last().at(0).toInt();
    QVERIFY(last == 0 || last == 100);
}

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included here,
// after the definition; without it the meta-object code would be missing at link time.
KBAY_TEST_MAIN(tst_UpdateManager)
#include "tst_UpdateManager.moc"
