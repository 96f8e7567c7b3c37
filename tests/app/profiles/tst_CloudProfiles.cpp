// The profiles kept in the user's account, through the running program against
// the https stand-in of the maker's services: the profiles page's manager reads
// the simulated KX9 MAX V2 for an upload and writes a downloaded profile into it.
#include "CloudRig.h"
#include "TestMain.h"

#include "ClockTimer.h"
#include "ConfigManager.h"
#include "DeviceConfigEngine.h"
#include "ReadDataHandler.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QSet>
#include <QStandardPaths>
#include <QThread>

#include <atomic>

namespace CloudProfiles {
// Every message of the program while a test runs, for the secret checks.
QMutex logMutex;
QStringList logLines;
QtMessageHandler previousHandler = nullptr;
void recordMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    {
        QMutexLocker lock(&logMutex);
        logLines.append(message);
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

using Pairs = QList<QPair<QByteArray, QByteArray>>;

// The JSON requests' headers, in their order.
Pairs jsonHeaders(const QString& token)
{
    return {{"Content-Type", "application/json;charset=UTF-8"},
            // The server reads a header's value without its trailing blank.
            {"Authorization", ("Bearer " + token.toUtf8()).trimmed()},
            {"lang", "zh"},
            {"User-Agent", "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
                           "Chrome/91.0.4472.124 Safari/537.36"},
            {"Accept", "application/xml, text/xml, */*; q=0.01"},
            {"Accept-Language", "en-US,en;q=0.9"},
            {"Connection", "keep-alive"}};
}

// Empty when `expected` appears in `headers` in this order with these values.
QString headerOrderFault(const NetTestHeaders& headers, const Pairs& expected)
{
    int from = 0;
    for (const auto& pair : expected) {
        int found = -1;
        for (int i = from; i < headers.size() && found < 0; ++i) {
            if (headers.at(i).first.compare(pair.first, Qt::CaseInsensitive) == 0)
                found = i;
        }
        if (found < 0)
            return QStringLiteral("%1 missing or out of order").arg(QString::fromLatin1(pair.first));
        if (headers.at(found).second != pair.second)
            return QStringLiteral("%1 is %2").arg(QString::fromLatin1(pair.first),
                                                  QString::fromLatin1(headers.at(found).second));
        from = found + 1;
    }
    return QString();
}

bool hasHeader(const NetTestHeaders& headers, const QByteArray& name)
{
    for (const auto& pair : headers) {
        if (pair.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// A little-endian 16-bit list, as the mouse keeps its DPI levels.
QByteArray le16(const QList<int>& values)
{
    QByteArray bytes;
    for (int value : values) {
        bytes.append(char(value & 0xFF));
        bytes.append(char(value >> 8));
    }
    return bytes;
}

const QString UploadDone = QStringLiteral("Succeed to upload the cloud profile path");
const QString ListFailed = QStringLiteral("Failed to get the profile list");
const QString DownloadFailed = QStringLiteral("Failed to download the profile");
} // namespace CloudProfiles
Q_DECLARE_METATYPE(MakerServicesStandIn::Fault::Kind)

class tst_CloudProfiles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void requestConventions_data();
    void requestConventions();
    void uploadReadsTheMouse();
    void uploadFaults_data();
    void uploadFaults();
    void uploadReadsOnTheWorker_data();
    void uploadReadsOnTheWorker();
    void listRows_data();
    void listRows();
    void listFaults_data();
    void listFaults();
    void listTimeOut();
    void listAskedOnceWhileItWaits();
    void expiredTokenLeavesTheList();
    void unwritableCopySendsNothing();
    void renameToTheSameNameSendsNothing();
    void deleteTriedThreeTimes();
    void downloadWritesTheMouse();
    void downloadFaults_data();
    void downloadFaults();
    void downloadNames_data();
    void downloadNames();
    void pageButtonsAndList();

private:
    // Uploads the mouse's current settings as `name`; true once the save answered.
    bool upload(const QString& name);
    QString lastPrompt() const;
    QStringList promptTexts() const;
    void checkNoSecretLeft();

    // The GUI thread's event-loop turns, counted by a timer of its own.
    std::atomic<int> m_guiTurns{0};
    std::unique_ptr<CloudRig> m_rig;
    std::unique_ptr<QSignalSpy> m_prompts;
    std::unique_ptr<QSignalSpy> m_errors;
};

void tst_CloudProfiles::init()
{
    using namespace CloudProfiles;
    {
        QMutexLocker lock(&logMutex);
        logLines.clear();
    }
    previousHandler = qInstallMessageHandler(&recordMessage);
    m_rig = std::make_unique<CloudRig>();
    QVERIFY(m_rig->startCloud());
    m_rig->logIn();
    m_prompts = std::make_unique<QSignalSpy>(m_rig->prompts(), &PromptManager::displayPromptPopup);
    m_errors = std::make_unique<QSignalSpy>(m_rig->profiles(), &ConfigureManager::errorOccur);
}

void tst_CloudProfiles::cleanup()
{
    // The token and every other secret the stand-in handed out stay out of the
    // log and of the files of the configuration folder.
    if (m_rig && !QTest::currentTestFailed())
        checkNoSecretLeft();
    m_prompts.reset();
    m_errors.reset();
    m_rig.reset();
    qInstallMessageHandler(CloudProfiles::previousHandler);
}

void tst_CloudProfiles::checkNoSecretLeft()
{
    const QStringList secrets = m_rig->standIn.accounts().secrets();
    QVERIFY(!secrets.isEmpty());
    QStringList lines;
    {
        QMutexLocker lock(&CloudProfiles::logMutex);
        lines = CloudProfiles::logLines;
    }
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QDirIterator files(config, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    QStringList contents;
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly))
            contents.append(QString::fromUtf8(file.readAll()));
    }
    QVERIFY(!contents.isEmpty());
    for (const QString& secret : secrets) {
        for (const QString& line : qAsConst(lines))
            QVERIFY2(!line.contains(secret), qPrintable(QStringLiteral("a secret in the log: ") + line));
        for (const QString& content : qAsConst(contents))
            QVERIFY2(!content.contains(secret), "a secret in a file of the configuration folder");
    }
}

QStringList tst_CloudProfiles::promptTexts() const
{
    QStringList texts;
    for (const QList<QVariant>& call : *m_prompts)
        texts.append(call.at(1).toString());
    return texts;
}

QString tst_CloudProfiles::lastPrompt() const
{
    return m_prompts->isEmpty() ? QString() : m_prompts->last().at(1).toString();
}

bool tst_CloudProfiles::upload(const QString& name)
{
    const int saves = m_rig->requestsTo("/driver/v1/driver/config3/save").size();
    m_rig->profiles()->readDeviceProfile(name);
    return QTest::qWaitFor(
        [&] {
            return m_rig->requestsTo("/driver/v1/driver/config3/save").size() > saves
                && promptTexts().contains(CloudProfiles::UploadDone);
        },
        TestWait::Ms);
}

void tst_CloudProfiles::requestConventions_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("loggedIn");
    // Fault: the list asked with another method, path, header order or body form.
    QTest::newRow("list") << "list" << QByteArray("POST") << QByteArray("/driver/v1/driver/config3/get") << "compact"
                          << true;
    // Fault: a logged-out request that carries a stale token, or none of the headers.
    QTest::newRow("list logged out") << "list" << QByteArray("POST") << QByteArray("/driver/v1/driver/config3/get")
                                     << "compact" << false;
    // Fault: the id not in decimal at the end of the path, or a body sent.
    QTest::newRow("delete") << "delete" << QByteArray("GET") << QByteArray("/driver/v1/driver/config3/delete/%1")
                            << "none" << true;
    // Fault: the leading "/" of the rename path dropped.
    QTest::newRow("rename") << "rename" << QByteArray("POST") << QByteArray("/driver//v1/driver/config3/update")
                            << "compact" << true;
    // Fault: the save body compact, or sent without the bearer.
    QTest::newRow("save") << "upload" << QByteArray("POST") << QByteArray("/driver/v1/driver/config3/save")
                          << "indented" << true;
    // Fault: the upload's bearer on the request instead of its part.
    QTest::newRow("upload") << "upload" << QByteArray("POST") << QByteArray("/file/v1/file/upload") << "multipart"
                            << true;
    // Fault: the stored file fetched with the account's headers.
    QTest::newRow("download") << "download" << QByteArray("GET") << QByteArray("/file/stored/1.json") << "none"
                              << true;
}

void tst_CloudProfiles::requestConventions()
{
    using namespace CloudProfiles;
    QFETCH(QString, operation);
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, path);
    QFETCH(QString, body);
    QFETCH(bool, loggedIn);
    CloudRig& rig = *m_rig;
    const int id = rig.store(QStringLiteral("Stored_upload.json"));
    rig.profiles()->getCloudProfileList();
    rig.cloudSettle();
    QCOMPARE(rig.cloudNames(), QStringList{QStringLiteral("Stored")});
    const QString token = loggedIn ? rig.token : QString();
    if (!loggedIn)
        rig.logOut();

    if (operation == QLatin1String("list"))
        rig.profiles()->getCloudProfileList();
    else if (operation == QLatin1String("delete"))
        rig.profiles()->deleteConfig(0);
    else if (operation == QLatin1String("rename"))
        rig.profiles()->renameConfig(0, QStringLiteral("Renamed"));
    else if (operation == QLatin1String("upload"))
        QVERIFY(upload(QStringLiteral("Travel")));
    else
        rig.profiles()->downloadConfig(0);
    rig.cloudSettle();

    const QList<NetTestRequest> seen = rig.requestsTo(path.replace("%1", QByteArray::number(id)));
    QVERIFY2(!seen.isEmpty(), path.constData());
    const NetTestRequest request = seen.last();
    QCOMPARE(request.method, method);
    QVERIFY(request.secure);
    QVERIFY(request.protocol == QSsl::TlsV1_2 || request.protocol == QSsl::TlsV1_3);
    if (body == QLatin1String("none")) {
        QVERIFY(request.body.isEmpty());
    } else if (body == QLatin1String("multipart")) {
        QVERIFY(request.header("Content-Type").startsWith("multipart/form-data"));
        QVERIFY(!hasHeader(request.headers, "Authorization"));
        const QList<CloudStandInService::UploadPart> parts = CloudStandInService::parseMultipart(request);
        QCOMPARE(parts.size(), 1);
        QCOMPARE(parts.at(0).header("Content-Disposition"), QByteArray("form-data; name=\"file\"; filename=\"profile.json\""));
        QCOMPARE(parts.at(0).header("Authorization"), "Bearer " + token.toUtf8());
    } else {
        const QJsonDocument document = QJsonDocument::fromJson(request.body);
        QVERIFY(document.isObject());
        QCOMPARE(request.body, document.toJson(body == QLatin1String("compact") ? QJsonDocument::Compact
                                                                                  : QJsonDocument::Indented));
    }
    if (operation == QLatin1String("download")) {
        QVERIFY(!hasHeader(request.headers, "Authorization"));
        QVERIFY(!hasHeader(request.headers, "lang"));
    } else if (body != QLatin1String("multipart")) {
        const QString fault = headerOrderFault(request.headers, jsonHeaders(token));
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
}

void tst_CloudProfiles::uploadReadsTheMouse()
{
    CloudRig& rig = *m_rig;
    // The mouse's first DPI level is 1200 now; the upload must carry it.
    const quint32 block = SimNordic54Mouse::blockAddress(rig.mouse->layout(), 0);
    QByteArray settings = rig.mouse->memory(block, 0x400);
    const int levels = settings.indexOf(CloudProfiles::le16({400, 800, 1600, 3200, 6400}));
    QVERIFY(levels >= 0);
    rig.mouse->setMemory(block + levels, CloudProfiles::le16({1200}));

    QVERIFY(upload(QStringLiteral("Travel")));
    QCOMPARE(m_errors->count(), 0);
    // The file the stand-in received is the upload copy of this read.
    QCOMPARE(rig.cloud->uploads().size(), 1);
    const QByteArray received = rig.cloud->uploads().at(0).at(0).body;
    QFile copy(QDir(QDir(DeviceConfigEngine::uploadRootPath()).filePath(CloudRig::Model))
                   .filePath(QStringLiteral("Travel_upload.json")));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(received, copy.readAll());
    const QJsonObject profile = QJsonDocument::fromJson(received).object();
    QCOMPARE(profile.value("deviceName").toString(), QString::fromLatin1(CloudRig::Model));
    QCOMPARE(profile.value("dpi").toObject().value("DPIListX").toArray().at(0).toObject().value("dpiX").toInt(), 1200);

    // The save body registers that file under the copy's name for the model.
    QCOMPARE(rig.cloud->saveBodies().size(), 1);
    const QJsonObject save = rig.cloud->saveBodies().at(0);
    QCOMPARE(save.keys(), (QStringList{"configContent", "configType", "filePath", "name"}));
    QCOMPARE(save.value("configContent").toString(), QString());
    QCOMPARE(save.value("configType").toString(), QString::fromLatin1(CloudRig::Model));
    QCOMPARE(save.value("name").toString(), QStringLiteral("Travel_upload.json"));
    QCOMPARE(rig.cloud->file(save.value("filePath").toString()), received);
    QVERIFY(rig.profiles()->isReadyToRead());

    // A second upload replaces the first one's connection: one upload each.
    QVERIFY(upload(QStringLiteral("Second")));
    QCOMPARE(rig.cloud->uploads().size(), 2);
    rig.profiles()->getCloudProfileList();
    rig.cloudSettle();
    QCOMPARE(rig.cloudNames(), (QStringList{"Travel", "Second"}));
}

void tst_CloudProfiles::uploadFaults_data()
{
    using Kind = MakerServicesStandIn::Fault::Kind;
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("saves");
    QTest::addColumn<QString>("text");
    // Fault: a reply that is not JSON taken as the file's address and saved.
    QTest::newRow("upload not JSON") << QByteArray("v1/file/upload") << Kind::Html << 0
                                     << "Failed to upload the profile";
    // Fault: "code" "0" (text) read as success.
    QTest::newRow("upload code not a number")
        << QByteArray("v1/file/upload") << Kind::CodeNotNumber << 0 << "Failed to upload the profile";
    // Fault: an expired token's upload followed by a save.
    QTest::newRow("upload expired") << QByteArray("v1/file/upload") << Kind::Http401 << 0
                                    << "Failed to upload the profile";
    // Fault: an oversized reply read whole, or taken as success.
    QTest::newRow("upload oversized") << QByteArray("v1/file/upload") << Kind::Oversized << 0
                                      << "Failed to upload the profile";
    // Fault: a save reply without a numeric code reported as saved.
    QTest::newRow("save code not a number") << QByteArray("v1/driver/config3/save") << Kind::CodeNotNumber << 1
                                            << "Failed to upload the cloud profile path";
    // Fault: a refused save reported as saved.
    QTest::newRow("save refused") << QByteArray("v1/driver/config3/save") << Kind::NetworkDown << 1
                                  << "Failed to upload the cloud profile path";
}

void tst_CloudProfiles::uploadFaults()
{
    using Area = MakerServicesStandIn::Area;
    QFETCH(QByteArray, path);
    QFETCH(MakerServicesStandIn::Fault::Kind, kind);
    QFETCH(int, saves);
    QFETCH(QString, text);
    CloudRig& rig = *m_rig;
    MakerServicesStandIn::Fault fault;
    fault.kind = kind;
    rig.standIn.fail(path.startsWith("v1/file") ? Area::File : Area::Cloud, path, fault);
    rig.profiles()->readDeviceProfile(QStringLiteral("Travel"));
    QTRY_VERIFY_WITH_TIMEOUT(m_errors->count() == 1, TestWait::Ms);
    QCOMPARE(lastPrompt(), text);
    QCOMPARE(rig.requestsTo("/driver/v1/driver/config3/save").size(), saves);
    QVERIFY(!promptTexts().contains(CloudProfiles::UploadDone));
}

void tst_CloudProfiles::uploadReadsOnTheWorker_data()
{
    QTest::addColumn<bool>("keyboard");
    QTest::addColumn<bool>("unplug");
    // Fault: the full read's tasks and pauses run on the GUI thread, which
    // waits for the whole read.
    QTest::newRow("mouse read and sent") << false << false;
    QTest::newRow("keyboard read and sent") << true << false;
    // Fault: a device gone during the read leaves the upload waiting, or it
    // is sent after all.
    QTest::newRow("mouse unplugged during the read") << false << true;
    QTest::newRow("keyboard unplugged during the read") << true << true;
}

void tst_CloudProfiles::uploadReadsOnTheWorker()
{
    QFETCH(bool, keyboard);
    QFETCH(bool, unplug);
    CloudRig& rig = *m_rig;
    std::shared_ptr<SimDevice> device = rig.mouse;
    if (keyboard) {
        auto y700 = rig.plugY700diy98(QStringLiteral("KBCLOUD"), {QStringLiteral("CFG1")});
        QVERIFY(rig.select(rig.pathOf(y700)));
        device = y700;
    }
    const QString model = rig.profiles()->deviceName();
    QThread* const gui = QThread::currentThread();
    QTimer turns;
    turns.setInterval(1);
    m_guiTurns = 0;
    connect(&turns, &QTimer::timeout, this, [this] { ++m_guiTurns; });
    turns.start();

    // Each pause between the read's tasks lasts until the GUI thread has turned
    // its event loop twice meanwhile, and tells on which thread it runs: a
    // pause on the GUI thread can never end so and runs out after its limit.
    // What the pauses share outlives this function: a worker may still ask.
    struct Pauses
    {
        QMutex mutex;
        QSet<QThread*> threads;
        // By thread, the GUI turns when its running pause began.
        QHash<QThread*, int> from;
    };
    auto pauses = std::make_shared<Pauses>();
    const int expiredBefore = rig.clock.expiredHolds();
    const int heldBefore = rig.clock.heldSleeps();
    rig.clock.holdSleeps(
        ReadDataHandler::FullReadPauseMs,
        [this, pauses] {
            QMutexLocker lock(&pauses->mutex);
            QThread* thread = QThread::currentThread();
            pauses->threads.insert(thread);
            const int turned = m_guiTurns.load();
            const int from = pauses->from.value(thread, -1);
            if (from < 0) {
                pauses->from.insert(thread, turned);
                return false;
            }
            if (turned < from + 2)
                return false;
            pauses->from.remove(thread);
            return true;
        },
        2000);
    struct StopHolding
    {
        IntegrationClock& clock;
        ~StopHolding() { clock.stopHolding(); }
    } stopHolding{rig.clock};

    QSignalSpy progressSpy(rig.profiles(), &ConfigureManager::progressChanged);
    QElapsedTimer read;
    read.start();
    rig.profiles()->readDeviceProfile(QStringLiteral("Travel"));
    const qint64 callMs = read.elapsed();
    if (unplug) {
        // The first task's progress: the read runs.
        QVERIFY(QTest::qWaitFor([&] { return progressSpy.count() >= 2; }, TestWait::Ms));
        rig.backend.removeDevice(device);
        QVERIFY(QTest::qWaitFor([&] { return m_errors->count() > 0; }, TestWait::Ms));
        // Anything else that would end it was queued by now.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(m_errors->count(), 1);
        QCOMPARE(rig.profiles()->error(), QStringLiteral("Device disconnected"));
        QVERIFY(rig.cloud->uploads().isEmpty());
        QVERIFY(!promptTexts().contains(CloudProfiles::UploadDone));
        for (const QList<QVariant>& percent : qAsConst(progressSpy))
            QVERIFY(percent.at(0).toInt() < 100);
        return;
    }
    QVERIFY(QTest::qWaitFor([&] { return promptTexts().contains(CloudProfiles::UploadDone); }, TestWait::Ms));
    const qint64 readMs = read.elapsed();
    qInfo().noquote() << QStringLiteral("readDeviceProfile returned after %1 ms of the upload's %2 ms")
                             .arg(callMs).arg(readMs);
    // The page's action returned at once; the read went on behind it.
    QVERIFY2(callMs < readMs / 4, qPrintable(QStringLiteral("%1 ms of %2 ms").arg(callMs).arg(readMs)));

    {
        QMutexLocker lock(&pauses->mutex);
        QVERIFY(!pauses->threads.isEmpty());
        QVERIFY2(!pauses->threads.contains(gui), "a pause of the full read on the GUI thread");
    }
    QVERIFY(rig.clock.heldSleeps() - heldBefore >= 3);
    QCOMPARE(rig.clock.expiredHolds(), expiredBefore);
    // The page saw the read run, in order, and one success.
    QList<int> progress;
    for (const QList<QVariant>& percent : qAsConst(progressSpy))
        progress << percent.at(0).toInt();
    QVERIFY(progress.size() >= 3);
    QCOMPARE(progress.first(), 0);
    QCOMPARE(progress.last(), 100);
    QVERIFY(std::is_sorted(progress.begin(), progress.end()));
    QCOMPARE(promptTexts().count(CloudProfiles::UploadDone), 1);
    QCOMPARE(m_errors->count(), 0);
    // The service got the device's data.
    QCOMPARE(rig.cloud->uploads().size(), 1);
    const QJsonObject profile = QJsonDocument::fromJson(rig.cloud->uploads().at(0).at(0).body).object();
    QCOMPARE(profile.value("deviceName").toString(), model);
    if (!keyboard)
        QCOMPARE(profile.value("dpi").toObject().value("DPIListX").toArray().at(0).toObject().value("dpiX").toInt(), 400);
}

void tst_CloudProfiles::listRows_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("uploadTime");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("date");
    // Fault: the suffix of the upload copy shown.
    QTest::newRow("suffix removed") << "Office_upload.json" << "2026-03-05T10:20:30.000" << "Office" << "2026/3/5";
    // Fault: a name without the suffix changed.
    QTest::newRow("plain name") << "Plain" << "2026-11-25T12:00:00.123" << "Plain" << "2026/11/25";
    // Fault: only the first occurrence removed.
    QTest::newRow("suffix twice") << "a_upload.json_upload.json" << "2026-01-09T09:00:00.000" << "a" << "2026/1/9";
    // Fault: the suffix matched without its case.
    QTest::newRow("other case") << "B_UPLOAD.JSON" << "2026-01-09T09:00:00.000" << "B_UPLOAD.JSON" << "2026/1/9";
    // Fault: a time that is no ISO 8601 shown as some date.
    QTest::newRow("bad date") << "Late" << "yesterday" << "Late" << "";
}

void tst_CloudProfiles::listRows()
{
    QFETCH(QString, stored);
    QFETCH(QString, uploadTime);
    QFETCH(QString, name);
    QFETCH(QString, date);
    CloudRig& rig = *m_rig;
    const int id = rig.store(stored, "{}", uploadTime);
    // Another model's profile and another account's are not listed.
    rig.cloud->store(QString::fromLatin1(CloudRig::Account), QStringLiteral("Y700diy-98"), QStringLiteral("K"),
                     uploadTime, "{}");
    rig.cloud->store(QStringLiteral("bob"), QString::fromLatin1(CloudRig::Model), QStringLiteral("B"), uploadTime,
                     "{}");
    rig.profiles()->getCloudProfileList();
    rig.cloudSettle();
    CloudProfileModel* model = rig.cloudModel();
    QCOMPARE(model->rowCount(), 1);
    const QModelIndex row = model->index(0);
    QCOMPARE(model->data(row, CloudProfileModel::IdRole).toInt(), id);
    QCOMPARE(model->data(row, CloudProfileModel::DeviceRole).toString(), QString::fromLatin1(CloudRig::Model));
    QCOMPARE(model->data(row, CloudProfileModel::ProfileRole).toString(), name);
    QCOMPARE(model->data(row, CloudProfileModel::DateRole).toString(), date);
    QCOMPARE(model->data(row, CloudProfileModel::PathRole).toString(), rig.cloud->profile(id)->filePath);
    QCOMPARE(m_errors->count(), 0);
}

void tst_CloudProfiles::listFaults_data()
{
    using Kind = MakerServicesStandIn::Fault::Kind;
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("failureShown");
    // Fault: an expired token's refusal clears the list, or is shown as an upload failure.
    QTest::newRow("expired 401") << Kind::Http401 << true;
    // Fault: a refused call shown as nothing.
    QTest::newRow("network down") << Kind::NetworkDown << true;
    // Fault: a 32 MiB reply read whole or parsed.
    QTest::newRow("oversized") << Kind::Oversized << true;
    // Fault: a reply that is no JSON object clears the list.
    QTest::newRow("truncated") << Kind::Truncated << false;
    QTest::newRow("html") << Kind::Html << false;
    QTest::newRow("array") << Kind::Array << false;
    // Fault: "code" as text taken for 0, or a reply without code for success.
    QTest::newRow("code not a number") << Kind::CodeNotNumber << false;
    QTest::newRow("no code") << Kind::NoCode << false;
}

void tst_CloudProfiles::listFaults()
{
    QFETCH(MakerServicesStandIn::Fault::Kind, kind);
    QFETCH(bool, failureShown);
    CloudRig& rig = *m_rig;
    rig.store(QStringLiteral("One"));
    rig.store(QStringLiteral("Two"));
    rig.profiles()->getCloudProfileList();
    rig.cloudSettle();
    QCOMPARE(rig.cloudNames(), (QStringList{"One", "Two"}));
    rig.store(QStringLiteral("Three"));
    MakerServicesStandIn::Fault fault;
    fault.kind = kind;
    rig.standIn.fail(MakerServicesStandIn::Area::Cloud, "v1/driver/config3/get", fault);
    rig.profiles()->getCloudProfileList();
    rig.cloudSettle();
    QCOMPARE(rig.cloudNames(), (QStringList{"One", "Two"}));
    QCOMPARE(m_errors->count(), failureShown ? 1 : 0);
    QCOMPARE(promptTexts(), failureShown ? QStringList{CloudProfiles::ListFailed} : QStringList());
}

// One stored profile, and every list request held by the stand-in until released.
static void storeOneAndHoldLists(CloudRig& rig)
{
    rig.store(QStringLiteral("One"));
    MakerServicesStandIn::Fault fault;
    fault.kind = MakerServicesStandIn::Fault::Never;
    rig.standIn.fail(MakerServicesStandIn::Area::Cloud, "v1/driver/config3/get", fault);
}

void tst_CloudProfiles::listTimeOut()
{
    CloudRig& rig = *m_rig;
    storeOneAndHoldLists(rig);
    // Once the request is held by the stand-in, the program's clock passes the
    // time-out: the call ends at once.
    QTimer tick;
    bool advanced = false;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (!advanced && !rig.requestsTo("/driver/v1/driver/config3/get").isEmpty()) {
            advanced = true;
            rig.clock.advanceMs(ConfigureManager::CloudRequestTimeoutMs + 1);
        }
        if (advanced)
            ClockTimer::processDue();
    });
    tick.start(5);
    QElapsedTimer real;
    real.start();
    rig.profiles()->getCloudProfileList();
    rig.cloudSettle();
    tick.stop();
    QVERIFY(advanced);
    // Fault: the wait measured in real time instead of on the clock.
    QVERIFY(real.elapsed() < ConfigureManager::CloudRequestTimeoutMs);
    QCOMPARE(rig.cloudModel()->rowCount(), 0);
    QCOMPARE(promptTexts(), QStringList{CloudProfiles::ListFailed});
    QCOMPARE(m_errors->count(), 1);
    rig.standIn.releaseHeld();
}

// Faults caught: each click on the cloud list while its request waits sending
// another list request; the held list dropped, or the next click after it sending
// nothing.
void tst_CloudProfiles::listAskedOnceWhileItWaits()
{
    CloudRig& rig = *m_rig;
    storeOneAndHoldLists(rig);
    const QByteArray listPath = "/driver/v1/driver/config3/get";
    for (int i = 0; i < 4; ++i)
        rig.profiles()->getCloudProfileList();
    QTRY_COMPARE_WITH_TIMEOUT(rig.requestsTo(listPath).size(), 1, TestWait::Ms);
    QVERIFY(rig.standIn.server().roundTrip());
    QCOMPARE(rig.requestsTo(listPath).size(), 1);
    QVERIFY(rig.profiles()->cloudBusy());

    rig.standIn.releaseHeld();
    rig.cloudSettle();
    QCOMPARE(rig.cloudNames(), QStringList{"One"});
    rig.profiles()->getCloudProfileList();
    rig.cloudSettle();
    QCOMPARE(rig.requestsTo(listPath).size(), 2);
    QVERIFY(m_prompts->isEmpty());
}

void tst_CloudProfiles::expiredTokenLeavesTheList()
{
    CloudRig& rig = *m_rig;
    rig.store(QStringLiteral("One"));
    rig.profiles()->getCloudProfileList();
    rig.cloudSettle();
    rig.store(QStringLiteral("Two"));
    rig.standIn.accounts().expire(rig.token);
    rig.profiles()->getCloudProfileList();
    rig.cloudSettle();
    // Fault: the list cleared by the refusal, or the refusal shown as nothing
    // or as an upload failure.
    QCOMPARE(rig.cloudNames(), QStringList{"One"});
    QCOMPARE(promptTexts(), QStringList{CloudProfiles::ListFailed});
    QCOMPARE(m_errors->count(), 1);
    QCOMPARE(rig.requestsTo("/driver/v1/driver/config3/get").size(), 2);
}

void tst_CloudProfiles::unwritableCopySendsNothing()
{
    CloudRig& rig = *m_rig;
    // A name that is no file name: the converter writes no upload copy.
    rig.profiles()->readDeviceProfile(QStringLiteral("a/b"));
    // The worker reads in order: once the next upload is saved, the first
    // read's answer has been handled too.
    QVERIFY(upload(QStringLiteral("Valid")));
    // Fault: an upload sent for the refused name (another copy, or none).
    QCOMPARE(rig.cloud->uploads().size(), 1);
    // Fault: the refused copy ends the first upload with no word at all.
    QCOMPARE(m_errors->count(), 1);
    QVERIFY(promptTexts().contains(QStringLiteral("Failed to upload the profile")));
    QCOMPARE(rig.cloud->saveBodies().size(), 1);
    QCOMPARE(rig.cloud->saveBodies().at(0).value("name").toString(), QStringLiteral("Valid_upload.json"));

    // A copy the disk refuses (its folder is a plain file): one error, nothing sent.
    QDir models(DeviceConfigEngine::uploadRootPath());
    QVERIFY(QDir(models.filePath(CloudRig::Model)).removeRecursively());
    QFile blocker(models.filePath(CloudRig::Model));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    rig.profiles()->readDeviceProfile(QStringLiteral("Blocked"));
    QTRY_COMPARE_WITH_TIMEOUT(m_errors->count(), 2, 60000);
    QCOMPARE(promptTexts().count(QStringLiteral("Failed to upload the profile")), 2);
    QCOMPARE(rig.cloud->uploads().size(), 1);
    QVERIFY(blocker.remove());
}

void tst_CloudProfiles::renameToTheSameNameSendsNothing()
{
    CloudRig& rig = *m_rig;
    const int id = rig.store(QStringLiteral("Office_upload.json"));
    rig.profiles()->getCloudProfileList();
    rig.cloudSettle();
    const QByteArray renamePath = "/driver//v1/driver/config3/update";
    // Fault: a rename request for a name that did not change.
    rig.profiles()->renameConfig(0, QStringLiteral("Office"));
    rig.cloudSettle();
    QCOMPARE(rig.requestsTo(renamePath).size(), 0);
    QVERIFY(m_prompts->isEmpty());

    rig.profiles()->renameConfig(0, QStringLiteral("Home"));
    rig.cloudSettle();
    QCOMPARE(rig.requestsTo(renamePath).size(), 1);
    QCOMPARE(rig.cloud->profile(id)->name, QStringLiteral("Home"));
    QCOMPARE(rig.cloudNames(), QStringList{"Home"});
    QCOMPARE(lastPrompt(), QStringLiteral("Succeed to rename the profile"));

    // Fault: a refused rename shown in the list.
    MakerServicesStandIn::Fault fault;
    fault.kind = MakerServicesStandIn::Fault::NetworkDown;
    rig.standIn.fail(MakerServicesStandIn::Area::Cloud, "/v1/driver/config3/update", fault);
    rig.profiles()->renameConfig(0, QStringLiteral("Away"));
    rig.cloudSettle();
    QCOMPARE(rig.cloudNames(), QStringList{"Home"});
    QCOMPARE(lastPrompt(), QStringLiteral("Failed to rename the profile"));
}

void tst_CloudProfiles::deleteTriedThreeTimes()
{
    CloudRig& rig = *m_rig;
    const int first = rig.store(QStringLiteral("First"));
    const int second = rig.store(QStringLiteral("Second"));
    rig.profiles()->getCloudProfileList();
    rig.cloudSettle();
    const QByteArray firstPath = "v1/driver/config3/delete/" + QByteArray::number(first);
    MakerServicesStandIn::Fault fault;
    fault.kind = MakerServicesStandIn::Fault::NetworkDown;
    fault.times = -1;
    rig.standIn.fail(MakerServicesStandIn::Area::Cloud, firstPath, fault);
    rig.profiles()->deleteConfig(0);
    rig.cloudSettle();
    // Fault: a failing delete given up after one call, or repeated without end.
    QCOMPARE(rig.requestsTo("/driver/" + firstPath).size(), 3);
    QCOMPARE(promptTexts(), QStringList{"Failed to delete the profile"});
    QCOMPARE(rig.cloudNames(), (QStringList{"First", "Second"}));
    QCOMPARE(m_errors->count(), 0);

    // The next delete counts from 0 again: two failures, then it goes through.
    rig.standIn.clearFaults();
    const QByteArray secondPath = "v1/driver/config3/delete/" + QByteArray::number(second);
    fault.times = 2;
    rig.standIn.fail(MakerServicesStandIn::Area::Cloud, secondPath, fault);
    rig.profiles()->deleteConfig(1);
    rig.cloudSettle();
    QCOMPARE(rig.requestsTo("/driver/" + secondPath).size(), 3);
    QCOMPARE(lastPrompt(), QStringLiteral("Succeed to delete the profile"));
    QCOMPARE(rig.cloudNames(), QStringList{"First"});
    QVERIFY(!rig.cloud->profile(second));
}

void tst_CloudProfiles::downloadWritesTheMouse()
{
    CloudRig& rig = *m_rig;
    QVERIFY(upload(QStringLiteral("Travel")));
    const quint32 block = SimNordic54Mouse::blockAddress(rig.mouse->layout(), 0);
    const QByteArray before = rig.mouse->memory(block, 0x400);
    // The stored profile gets a first DPI level of 1200 in both axes.
    QJsonObject profile = QJsonDocument::fromJson(rig.cloud->uploads().at(0).at(0).body).object();
    QJsonObject dpi = profile.value("dpi").toObject();
    for (const char* axis : {"DPIListX", "DPIListY"}) {
        QJsonArray levels = dpi.value(axis).toArray();
        QJsonObject level = levels.at(0).toObject();
        level.insert(axis == QByteArray("DPIListX") ? "dpiX" : "dpiY", 1200);
        levels.replace(0, level);
        dpi.insert(axis, levels);
    }
    profile.insert("dpi", dpi);
    rig.store(QStringLiteral("Travel_upload.json"), QJsonDocument(profile).toJson());
    QByteArray expected = before;
    const QByteArray factory = CloudProfiles::le16({400, 800, 1600, 3200, 6400});
    const QByteArray changed = CloudProfiles::le16({1200, 800, 1600, 3200, 6400});
    QCOMPARE(expected.count(factory), 2);
    expected.replace(factory, changed);

    rig.profiles()->getCloudProfileList();
    rig.cloudSettle();
    const int row = rig.cloudNames().lastIndexOf(QStringLiteral("Travel"));
    QCOMPARE(rig.cloudModel()->rowCount(), 2);
    QSignalSpy progress(rig.profiles(), &ConfigureManager::progressChanged);
    rig.profiles()->downloadConfig(row);
    rig.cloudSettle();
    QVERIFY(!rig.profiles()->isReadyToRead());
    QVERIFY(QTest::qWaitFor([&] { return promptTexts().contains("Succeed to write the profile of device"); },
                            TestWait::Ms));
    QCOMPARE(progress.first().at(0).toInt(), 0);
    QCOMPARE(progress.last().at(0).toInt(), 100);
    // Fault: the profile not written, written partly, or other settings changed.
    // The settings from the report rates on are compared; the key table is
    // the profile converter's to round-trip.
    const int settings = 0x280;
    QVERIFY(before.indexOf(factory) >= settings);
    QCOMPARE(rig.mouse->memory(block + settings, 0x400 - settings).toHex(), expected.mid(settings).toHex());
    // The download copy holds the profile, indented.
    QFile copy(ConfigureManager::downloadCopyPath(CloudRig::Model, QStringLiteral("Travel")));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), QJsonDocument(profile).toJson(QJsonDocument::Indented));
    QCOMPARE(m_errors->count(), 0);
}

void tst_CloudProfiles::downloadFaults_data()
{
    using Kind = MakerServicesStandIn::Fault::Kind;
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("fetched");
    const QByteArray keyboard = R"({"deviceName": "Y700diy-98", "light": {"Mode": 2}})";
    // Fault: a page that is not JSON written as a profile.
    QTest::newRow("not JSON") << QByteArray("{}") << Kind::Html << true;
    // Fault: a stored file larger than the limit read whole.
    QTest::newRow("oversized") << QByteArray("{}") << Kind::Oversized << true;
    // Fault: a refused download reported as written.
    QTest::newRow("refused") << QByteArray("{}") << Kind::NetworkDown << true;
    // Fault: another model's profile written into this mouse.
    QTest::newRow("other model") << keyboard << Kind::Late << true;
    // Fault: a JSON array or an empty object taken for a profile.
    QTest::newRow("array") << QByteArray("[1, 2]") << Kind::Late << true;
    QTest::newRow("empty object") << QByteArray("{}") << Kind::Late << true;
}

void tst_CloudProfiles::downloadFaults()
{
    QFETCH(QByteArray, content);
    QFETCH(MakerServicesStandIn::Fault::Kind, kind);
    QFETCH(bool, fetched);
    CloudRig& rig = *m_rig;
    const int id = rig.store(QStringLiteral("Other"), content);
    MakerServicesStandIn::Fault fault;
    fault.kind = kind;
    fault.bytes = ConfigureManager::CloudProfileLimitBytes + 1;
    const QString filePath = rig.cloud->profile(id)->filePath;
    rig.standIn.fail(MakerServicesStandIn::Area::File,
                     filePath.mid(rig.standIn.baseUrl(MakerServicesStandIn::Area::File).size()).toUtf8(), fault);
    rig.profiles()->getCloudProfileList();
    rig.cloudSettle();
    const quint32 block = SimNordic54Mouse::blockAddress(rig.mouse->layout(), 0);
    const QByteArray before = rig.mouse->memory(block, 0x400);
    QSignalSpy writes(PointerCenter::getInstance()->getConfigManager(), &ConfigManager::writeDeviceData);
    rig.profiles()->downloadConfig(0);
    rig.cloudSettle();
    QCOMPARE(rig.requestsTo(QUrl(filePath).path().toUtf8()).size(), fetched ? 1 : 0);
    QCOMPARE(writes.count(), 0);
    QCOMPARE(lastPrompt(), CloudProfiles::DownloadFailed);
    QCOMPARE(m_errors->count(), 1);
    QCOMPARE(rig.mouse->memory(block, 0x400), before);
}

void tst_CloudProfiles::downloadNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("copy");
    QTest::addColumn<bool>("fetched");
    const QString stored; // the address the stand-in handed out
    // Fault: a name from the server used as a path.
    QTest::newRow("folder steps") << "../../evil" << stored << "evil_download.json" << true;
    QTest::newRow("backslashes") << "a\\b\\c" << stored << "c_download.json" << true;
    QTest::newRow("plain") << "Office" << stored << "Office_download.json" << true;
    // Fault: a name that leaves nothing usable still fetched and written.
    QTest::newRow("dots only") << ".." << stored << "" << false;
    QTest::newRow("folder only") << "x/" << stored << "" << false;
    // Fault: a stored file fetched over plain http, or from a non-web address.
    QTest::newRow("http address") << "Office" << "http://127.0.0.1:9/stored/1.json" << "Office_download.json" << false;
    QTest::newRow("file address") << "Office" << "file:///etc/passwd" << "Office_download.json" << false;
}

void tst_CloudProfiles::downloadNames()
{
    QFETCH(QString, name);
    QFETCH(QString, address);
    QFETCH(QString, copy);
    QFETCH(bool, fetched);
    CloudRig& rig = *m_rig;
    const int id = rig.store(name, "[]");
    rig.profiles()->getCloudProfileList();
    rig.cloudSettle();
    if (!address.isEmpty())
        rig.cloudModel()->setData(rig.cloudModel()->index(0), address, CloudProfileModel::PathRole);
    const QString root = QDir(DeviceConfigEngine::uploadRootPath()).filePath(CloudRig::Model);
    QCOMPARE(ConfigureManager::downloadCopyPath(CloudRig::Model, name),
             copy.isEmpty() ? QString() : QDir(root).filePath(copy));
    const int before = rig.standIn.requests(MakerServicesStandIn::Area::File).size();
    rig.profiles()->downloadConfig(0);
    rig.cloudSettle();
    QCOMPARE(rig.requestsTo(QUrl(rig.cloud->profile(id)->filePath).path().toUtf8()).size(), fetched ? 1 : 0);
    if (!fetched)
        QCOMPARE(rig.standIn.requests(MakerServicesStandIn::Area::File).size(), before);
    QCOMPARE(QFile::exists(QDir(root).filePath(copy)), fetched);
    // Not a profile, or not fetched: nothing goes into the mouse.
    QCOMPARE(lastPrompt(), CloudProfiles::DownloadFailed);
    // Nothing landed outside the model's temp folder.
    QDirIterator files(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
                       {QStringLiteral("*_download.json")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        QCOMPARE(QFileInfo(files.next()).absolutePath(), QFileInfo(root).absoluteFilePath());
}

void tst_CloudProfiles::pageButtonsAndList()
{
    CloudRig& rig = *m_rig;
    for (const QString& name : {QStringLiteral("Office_upload.json"), QStringLiteral("Game_upload.json"),
                                QStringLiteral("Travel_upload.json")})
        rig.store(name);
    rig.logOut();
    QVERIFY(rig.openProfilesPage());
    QQuickItem* page = rig.profilesPage();
    QQuickItem* uploadButton = ProfilesRig::findItem(page, QStringLiteral("cloudUploadButton"));
    QQuickItem* downloadButton = ProfilesRig::findItem(page, QStringLiteral("cloudDownloadButton"));
    QVERIFY(uploadButton && downloadButton);
    // Fault: the cloud offered without an account.
    QVERIFY(!uploadButton->property("enabled").toBool());
    QVERIFY(!downloadButton->property("enabled").toBool());
    rig.logIn();
    QTRY_VERIFY_WITH_TIMEOUT(uploadButton->property("enabled").toBool(), TestWait::Ms);
    QVERIFY(downloadButton->property("enabled").toBool());

    // The download button asks for the list and shows it.
    QVERIFY(rig.click(downloadButton));
    QQuickItem* list = nullptr;
    QVERIFY(QTest::qWaitFor(
        [&] {
            list = ProfilesRig::findItem(page, QStringLiteral("cloudProfileList"));
            return list && list->isVisible() && list->property("count").toInt() == 3;
        },
        TestWait::Ms));
    QQuickItem* first = nullptr;
    QVERIFY(QTest::qWaitFor(
        [&] { return (first = ProfilesRig::findItem(page, QStringLiteral("cloudProfileName0"))) != nullptr; },
        TestWait::Ms));
    QCOMPARE(first->property("text").toString(), QStringLiteral("Office"));

    // The upload button opens the name popup with the current configuration's name.
    QVERIFY(rig.click(ProfilesRig::findItem(page, QStringLiteral("cloudListClose"))));
    QVERIFY(rig.click(uploadButton));
    QQuickItem* input = ProfilesRig::findItem(page, QStringLiteral("cloudUploadName"));
    QVERIFY(input);
    QTRY_VERIFY_WITH_TIMEOUT(input->isVisible(), TestWait::Ms);
    QCOMPARE(input->property("text").toString(), rig.profiles()->curConfigName());
    QVERIFY(rig.click(ProfilesRig::findItem(page, QStringLiteral("cloudUploadConfirm"))));
    QQuickItem* progress = ProfilesRig::findItem(page, QStringLiteral("cloudProgressText"));
    QVERIFY(progress);
    QTRY_COMPARE_WITH_TIMEOUT(progress->property("text").toString(),
                              QStringLiteral("Uploading the current configuration file of the current product"),
                              TestWait::Ms);
    QTRY_COMPARE_WITH_TIMEOUT(rig.cloud->saveBodies().size(), 1, TestWait::Ms);
    QCOMPARE(rig.cloud->saveBodies().at(0).value("name").toString(), rig.profiles()->curConfigName() + "_upload.json");
}

KBAY_TEST_MAIN(tst_CloudProfiles)
#include "tst_CloudProfiles.moc"
