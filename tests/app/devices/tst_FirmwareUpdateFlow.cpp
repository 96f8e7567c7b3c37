// The firmware update flow every settings page runs, against the local https
// firmware service: the manifest, the trust in a package (https from the
// service's own host, its published hash where it has one, its checked
// unpacking), the steps on a device whose operations are scripted as a
// device's upgrade thread reports, the tool tag of the CH585 steps and the one
// end of every run with the enumeration resumed. A fake clock serves the pauses.
#include "BaseDevice.h"
#include "ConfigEngine.h"
#include "FakeClock.h"
#include "FirmwareTestService.h"
#include "FirmwareUpdateFlow.h"
#include "FolderFiles.h"
#include "MemorySettingsStore.h"
#include "NetTestServer.h"
#include "ScanRecorder.h"
#include "TestMain.h"
#include "TestWait.h"
#include "UpdateManager.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QtTest>

namespace FlowTest {

constexpr int FlowWaitMs = TestWait::Ms;

// A device whose firmware operations are scripted: each call answers its code
// and, once started, reports its percentages and then its end or an error,
// right away; the flow takes them queued, as it takes an upgrade thread's.
class ScriptedDevice : public BaseDevice
{
    Q_OBJECT
public:
    struct Script
    {
        int code = 1;
        QString message = QStringLiteral("started");
        QList<int> progress{0, 50, 100};
        bool error = false;
    };
    struct Call
    {
        QString folder;
        int mode = 0;
        QVariantMap params;
        QStringList files;
        // The program's clock when the step started.
        qint64 atMs = 0;
    };

    explicit ScriptedDevice(int chip)
        : BaseDevice(QStringLiteral("ZVM1"), QStringLiteral("wired"))
    {
        QVariantMap info = getDeviceInfo();
        info.insert("ChipType", chip);
        setDeviceInfo(info);
    }

    QVariantMap firmwareUpgrade(QString folder, int mode, const QVariantMap& params) override
    {
        const Call call{folder, mode, params, filesBelow(folder), Clock::current().elapsedNs() / 1000000};
        const Script script = scripts.value(calls.size());
        calls << call;
        if (script.code == 1) {
            for (int percent : script.progress)
                emit emitSendUpdateProgress(percent);
            if (script.error)
                emit updateError(3, QStringLiteral("the device left"));
            else
                emit emitUpdateDfuFinished();
        }
        return {{"code", script.code}, {"msg", script.message}};
    }

    QList<Script> scripts;
    QList<Call> calls;
};

// A fake clock that holds the sleeps of at least a given length until the test
// lets them go, and tells which thread slept: a pause on the GUI thread would
// stop its events while held.
class HoldingClock : public FakeClock
{
public:
    explicit HoldingClock(int holdFromMs)
        : m_holdFromMs(holdFromMs)
    {
    }
    void sleepMs(int milliseconds) override
    {
        if (milliseconds >= m_holdFromMs) {
            QMutexLocker lock(&m_mutex);
            m_sleepers << QThread::currentThread();
            ++m_held;
            QElapsedTimer cap;
            cap.start();
            // The cap only ends a hold nobody lets go, so a broken flow fails.
            while (m_released < m_held && cap.elapsed() < 10000)
                m_changed.wait(&m_mutex, 50);
        }
        FakeClock::sleepMs(milliseconds);
    }
    int held() const
    {
        QMutexLocker lock(&m_mutex);
        return m_held;
    }
    QList<QThread*> sleepers() const
    {
        QMutexLocker lock(&m_mutex);
        return m_sleepers;
    }
    void releaseOne()
    {
        QMutexLocker lock(&m_mutex);
        ++m_released;
        m_changed.wakeAll();
    }

private:
    const int m_holdFromMs;
    mutable QMutex m_mutex;
    QWaitCondition m_changed;
    QList<QThread*> m_sleepers;
    int m_held = 0;
    int m_released = 0;
};

// The ends of one run, by kind.
struct Ends
{
    explicit Ends(FirmwareUpdateFlow* flow)
        : finished(flow, &FirmwareUpdateFlow::finished)
        , failed(flow, &FirmwareUpdateFlow::failed)
        , progress(flow, &FirmwareUpdateFlow::progress)
    {
    }
    int count() const { return finished.count() + failed.count(); }
    QSignalSpy finished;
    QSignalSpy failed;
    QSignalSpy progress;
};

} // namespace FlowTest

Q_DECLARE_METATYPE(FlowTest::ScriptedDevice::Script)

using FlowTest::Ends;
using FlowTest::HoldingClock;
using FlowTest::ScriptedDevice;

class tst_FirmwareUpdateFlow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void everyRunEndsOnce_data();
    void everyRunEndsOnce();
    void packageComesFromTheServiceOnly_data();
    void packageComesFromTheServiceOnly();
    void toolTagOnTheCh585Steps_data();
    void toolTagOnTheCh585Steps();
    void headsetBytesOnTheHeadsetSteps_data();
    void headsetBytesOnTheHeadsetSteps();
    void secondStartWhileRunningChangesNothing();
    void pauseBetweenStepsKeepsTheGuiThreadTurning();

private:
    // The two packages and steps of a run from the manifest's one entry:
    // "app" into <base>/app for the main step, "radio" into <base>/radio.
    void plan(const QJsonArray& entries, QList<FirmwareUpdateFlow::Package>* packages,
              QList<FirmwareUpdateFlow::Step>* steps) const;
    // Serves a run without published hashes and plans it.
    void serveAndPlan(QList<FirmwareUpdateFlow::Package>* packages, QList<FirmwareUpdateFlow::Step>* steps);
    // Serves the two packages and the manifest; hash: "right", "wrong" or "none".
    void serveRun(const QString& hash, bool appIsZip = true);
    // Waits until the service has answered everything the flow asked for.
    void settle() { m_service.settle(m_service.requests().size()); }
    // The device information of the one step of a run on chip `chip` with
    // the given settings (an undefined value: none).
    bool oneStepParams(int chip, const QList<QPair<QString, QJsonValue>>& values, QVariantMap* params);

    FirmwareTestService m_service;
    NetTestServer m_otherOrigin;
    FakeClock m_clock;
    ScanRecorder m_scans;
    FirmwareUpdateFlow* m_flow = nullptr;
};

void tst_FirmwareUpdateFlow::initTestCase()
{
    QVERIFY(m_service.start());
    // A second https server that the program trusts too, on another port: a
    // host of its own for the origin rule.
    QTemporaryDir certificates;
    QSslCertificate certificate;
    QSslKey key;
    QVERIFY(NetTestServer::makeCertificate(certificates.path(), &certificate, &key));
    QVERIFY(m_otherOrigin.startTls(certificate, key));
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setCaCertificates(ssl.caCertificates() << certificate);
    QSslConfiguration::setDefaultConfiguration(ssl);
    m_otherOrigin.setHandler([](const NetTestRequest&) {
        NetTestResponse reply;
        reply.body = "a package from elsewhere";
        return reply;
    });
    Clock::install(&m_clock);
}

void tst_FirmwareUpdateFlow::cleanupTestCase()
{
    Clock::install(nullptr);
    m_service.stop();
}

void tst_FirmwareUpdateFlow::init()
{
    m_service.reset();
    m_otherOrigin.requests.clear();
    m_scans.scans.clear();
    m_clock.resetWaits();
}

void tst_FirmwareUpdateFlow::plan(const QJsonArray& entries, QList<FirmwareUpdateFlow::Package>* packages,
                                  QList<FirmwareUpdateFlow::Step>* steps) const
{
    const QJsonObject entry = entries.first().toObject();
    const QString base = FirmwareTestService::appData("fw/firmwareUpgrade");
    QDir().mkpath(base);
    for (const QString& key : {QStringLiteral("app"), QStringLiteral("radio")}) {
        const QString urlKey = key == "app" ? QStringLiteral("FirmwareURL") : QStringLiteral("RadioURL");
        packages->append({key, m_flow->service()->packageUrl("ZVM1", entry.value(urlKey).toString()),
                          UpdateManager::publishedSha256(entry, urlKey),
                          FirmwareTestService::appData("fw/" + key + ".zip"), QDir(base).filePath(key)});
        FirmwareUpdateFlow::Step step;
        step.name = key;
        step.folder = QDir(base).filePath(key);
        step.packages = QStringList{key};
        step.pauseMs = 1000;
        steps->append(step);
    }
}

void tst_FirmwareUpdateFlow::serveAndPlan(QList<FirmwareUpdateFlow::Package>* packages,
                                          QList<FirmwareUpdateFlow::Step>* steps)
{
    serveRun("none");
    plan({QJsonObject{{"FirmwareURL", "app.zip"}, {"RadioURL", "radio.zip"}}}, packages, steps);
}

void tst_FirmwareUpdateFlow::serveRun(const QString& hash, bool appIsZip)
{
    QString app = m_service.servePackage("ZVM1", "app.zip", {{"app.bin", "main firmware"}});
    if (!appIsZip) {
        m_service.serve("ZVM1/app.zip", "this is no zip");
        app = FirmwareTestService::sha256("this is no zip");
    }
    const QString radio = m_service.servePackage("ZVM1", "radio.zip", {{"r/radio.bin", "radio firmware"}});
    QJsonObject entry{{"FirmwareVersion", "2.0"}, {"FirmwareURL", "app.zip"}, {"RadioURL", "radio.zip"}};
    if (hash == "right") {
        entry.insert("FirmwareSHA256", app);
        entry.insert("RadioSHA256", radio);
    } else if (hash == "wrong") {
        entry.insert("FirmwareSHA256", app);
        entry.insert("RadioSHA256", FirmwareTestService::sha256("other bytes"));
    }
    m_service.serveManifest("ZVM1", {entry});
}

void tst_FirmwareUpdateFlow::everyRunEndsOnce_data()
{
    QTest::addColumn<bool>("manifest");
    QTest::addColumn<QString>("hash");
    QTest::addColumn<bool>("zip");
    QTest::addColumn<QList<ScriptedDevice::Script>>("scripts");
    // "finished", "failed" or "no manifest".
    QTest::addColumn<QString>("end");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("calls");
    QTest::addColumn<QList<int>>("progress");

    const QList<ScriptedDevice::Script> fine{ScriptedDevice::Script(), ScriptedDevice::Script()};
    // The last step's own 100 is not shown: only the run's end is 100.
    const QList<int> whole{0, 25, 50, 50, 75, 100};
    QTest::newRow("manifest missing") << false << "right" << true << fine << "no manifest" << 0 << "" << 0
                                      << QList<int>();
    QTest::newRow("a hash differs") << true << "wrong" << true << fine << "failed"
                                    << int(FirmwareUpdateFlow::PackageFailed) << "radio" << 0 << QList<int>();
    QTest::newRow("no hash published: taken") << true << "none" << true << fine << "finished" << 0 << "" << 2
                                              << whole;
    QTest::newRow("hashes published and matching") << true << "right" << true << fine << "finished" << 0 << ""
                                                    << 2 << whole;
    QTest::newRow("a package refused at unpacking") << true << "right" << false << fine << "failed"
                                                    << int(FirmwareUpdateFlow::PackageFailed) << "app" << 0
                                                    << QList<int>();
    ScriptedDevice::Script refusing;
    refusing.code = 0;
    refusing.message = QStringLiteral("Invalid file.");
    QTest::newRow("the device refuses the image") << true << "none" << true
                                                  << QList<ScriptedDevice::Script>{refusing} << "failed" << 0
                                                  << "Invalid file." << 1 << QList<int>();
    ScriptedDevice::Script leaving;
    leaving.progress = {40};
    leaving.error = true;
    QTest::newRow("the device's error in the last step")
        << true << "none" << true << QList<ScriptedDevice::Script>{ScriptedDevice::Script(), leaving} << "failed" << 3
        << "the device left" << 2 << QList<int>{0, 25, 50, 70};
    ScriptedDevice::Script lateError;
    lateError.progress = {0, 100};
    lateError.error = true;
    QTest::newRow("the device's error after its 100")
        << true << "none" << true << QList<ScriptedDevice::Script>{ScriptedDevice::Script(), lateError} << "failed"
        << 3 << "the device left" << 2 << QList<int>{0, 25, 50, 50};
}

// Faults caught: a run that ends twice (an error after the completion, a
// completion after an error) or never, a package trusted without its check or
// refused for want of a hash, a step started after a refused package, the
// device's reason lost, the enumeration left paused, progress that restarts
// per step.
void tst_FirmwareUpdateFlow::everyRunEndsOnce()
{
    QFETCH(bool, manifest);
    QFETCH(QString, hash);
    QFETCH(bool, zip);
    QFETCH(QList<ScriptedDevice::Script>, scripts);
    QFETCH(QString, end);
    ScriptedDevice device(9);
    device.scripts = scripts;
    FirmwareUpdateFlow flow(&m_scans);
    m_flow = &flow;
    if (manifest)
        serveRun(hash, zip);
    Ends ends(&flow);

    int manifestAnswers = 0;
    bool manifestFetched = false;
    QJsonArray entries;
    QVERIFY(flow.fetchManifest("ZVM1", FirmwareTestService::appData("fw/version.json"),
                               [&](bool ok, const QJsonArray& found) {
                                   ++manifestAnswers;
                                   manifestFetched = ok;
                                   entries = found;
                               }));
    QTRY_COMPARE_WITH_TIMEOUT(manifestAnswers, 1, FlowTest::FlowWaitMs);
    QCOMPARE(manifestFetched, manifest);
    if (manifestFetched) {
        QList<FirmwareUpdateFlow::Package> packages;
        QList<FirmwareUpdateFlow::Step> steps;
        plan(entries, &packages, &steps);
        QVERIFY(flow.start(&device, packages, steps));
        QTRY_COMPARE_WITH_TIMEOUT(ends.count(), 1, FlowTest::FlowWaitMs);
    }
    settle();
    // What the device still reports after the end reaches nobody.
    emit device.emitSendUpdateProgress(90);
    emit device.emitUpdateDfuFinished();
    emit device.updateError(5, QStringLiteral("late"));
    QCoreApplication::processEvents();

    QCOMPARE(manifestAnswers, 1);
    QCOMPARE(ends.finished.count(), end == "finished" ? 1 : 0);
    QCOMPARE(ends.failed.count(), end == "failed" ? 1 : 0);
    if (end == "failed") {
        QTEST(ends.failed.first().at(0).toInt(), "code");
        QFETCH(QString, reason);
        QVERIFY2(ends.failed.first().at(1).toString().contains(reason),
                 qPrintable(ends.failed.first().at(1).toString()));
    }
    QFETCH(int, calls);
    QCOMPARE(device.calls.size(), calls);
    if (end == "finished") {
        QCOMPARE(device.calls.at(0).files, QStringList{"app.bin"});
        QCOMPARE(device.calls.at(1).files, QStringList{"r/radio.bin"});
        QCOMPARE(m_clock.waitedUs(), qint64(2000) * 1000);
    }
    QTEST(FirmwareTestService::percentages(ends.progress), "progress");
    // Paused for each step, resumed once at the end; never touched without a step.
    QList<bool> scans;
    for (int i = 0; i < calls; ++i)
        scans << false;
    if (calls > 0)
        scans << true;
    QCOMPARE(m_scans.scans, scans);
    QVERIFY(!flow.isRunning());
    QVERIFY(flow.pendingSteps().isEmpty());
    QVERIFY(flow.pendingPackages().isEmpty());

    // The next run on the same flow starts fresh and completes.
    if (manifestFetched) {
        m_service.reset();
        m_scans.scans.clear();
        serveRun("none");
        device.calls.clear();
        device.scripts = {ScriptedDevice::Script(), ScriptedDevice::Script()};
        QList<FirmwareUpdateFlow::Package> packages;
        QList<FirmwareUpdateFlow::Step> steps;
        plan({QJsonObject{{"FirmwareURL", "app.zip"}, {"RadioURL", "radio.zip"}}}, &packages, &steps);
        Ends again(&flow);
        QVERIFY(flow.start(&device, packages, steps));
        QTRY_COMPARE_WITH_TIMEOUT(again.count(), 1, FlowTest::FlowWaitMs);
        QCOMPARE(again.finished.count(), 1);
        QCOMPARE(device.calls.size(), 2);
        QCOMPARE(m_scans.scans, (QList<bool>{false, false, true}));
    }
}

void tst_FirmwareUpdateFlow::packageComesFromTheServiceOnly_data()
{
    // "redirect": the service answers the package with a redirect to location;
    // "direct": the package's address is location itself.
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("location");
    QTest::addColumn<bool>("taken");
    QTest::newRow("a redirect within the service is followed") << "redirect" << "app-moved.zip" << true;
    QTest::newRow("a redirect to another host is refused") << "redirect" << "other" << false;
    QTest::newRow("an address on another host is refused") << "direct" << "other" << false;
    QTest::newRow("an address over plain http is refused") << "direct" << "plain" << false;
    // The demo's KX9 MAX V2 is published under "KX9 MAX V2".
    QTest::newRow("a model folder with spaces is the service's") << "direct" << "spaced" << true;
}

// Fault caught: firmware taken from a host other than the firmware service,
// straight from the manifest or over a redirect, where no check of the
// package's origin would hold; and a package of the service refused because
// its model's folder has a space.
void tst_FirmwareUpdateFlow::packageComesFromTheServiceOnly()
{
    QFETCH(QString, how);
    QFETCH(QString, location);
    QFETCH(bool, taken);
    ScriptedDevice device(9);
    FirmwareUpdateFlow flow(&m_scans);
    m_service.servePackage("ZVM1", "app-moved.zip", {{"app.bin", "main firmware"}});
    const QString target = location == "other" ? m_otherOrigin.baseUrl() + "/app.zip" : location;
    QString url;
    if (how == "redirect") {
        NetTestResponse moved;
        moved.status = 302;
        moved.headers.append({"Location", target.toUtf8()});
        m_service.serve("ZVM1/app.zip", moved);
        url = flow.service()->packageUrl("ZVM1", "app.zip");
    } else if (location == "plain") {
        url = flow.service()->packageUrl("ZVM1", "app-moved.zip").replace("https://", "http://");
    } else if (location == "spaced") {
        m_service.servePackage("ZVM%201", "app.zip", {{"app.bin", "main firmware"}});
        url = flow.service()->packageUrl("ZVM 1", "app.zip");
    } else {
        url = target;
    }
    QTemporaryDir folder;
    FirmwareUpdateFlow::Step step;
    step.name = "main";
    step.folder = folder.filePath("app");
    step.packages = QStringList{"app"};
    Ends ends(&flow);
    QVERIFY(flow.start(&device, {{"app", url, QString(), FirmwareTestService::appData("fw/app.zip"), step.folder}},
                       {step}));
    QTRY_COMPARE_WITH_TIMEOUT(ends.count(), 1, FlowTest::FlowWaitMs);
    settle();
    QCOMPARE(ends.finished.count(), taken ? 1 : 0);
    QCOMPARE(device.calls.size(), taken ? 1 : 0);
    QCOMPARE(m_otherOrigin.requests.size(), 0);
    if (!taken)
        QVERIFY(!QFileInfo::exists(QDir(step.folder).filePath("app.bin")));
}

void tst_FirmwareUpdateFlow::toolTagOnTheCh585Steps_data()
{
    QTest::addColumn<int>("chip");
    QTest::addColumn<QJsonValue>("setting");
    QTest::addColumn<bool>("tagged");
    QTest::newRow("chip 8 with the setting") << 8 << QJsonValue("tag-8") << true;
    QTest::newRow("chip 15 with the setting") << 15 << QJsonValue("tag-8") << true;
    QTest::newRow("chip 187 with the setting") << 187 << QJsonValue("tag-8") << true;
    QTest::newRow("chip 8 without the setting") << 8 << QJsonValue(QJsonValue::Undefined) << false;
    QTest::newRow("chip 8 with an empty setting") << 8 << QJsonValue("") << false;
    QTest::newRow("chip 6 with the setting") << 6 << QJsonValue("tag-8") << false;
}

// Fault caught: the tool tag left out of a CH585 step, sent to another chip's
// upgrader, or made up when the user's settings hold none.
void tst_FirmwareUpdateFlow::toolTagOnTheCh585Steps()
{
    QFETCH(int, chip);
    QFETCH(QJsonValue, setting);
    QVariantMap params;
    QVERIFY(oneStepParams(chip, {{FirmwareUpdateFlow::ToolTagSetting, setting}}, &params));
    QCOMPARE(params.value("Iface").toInt(), 2);
    QFETCH(bool, tagged);
    QCOMPARE(params.contains("ToolTag"), tagged);
    if (tagged)
        QCOMPARE(params.value("ToolTag").toString(), QStringLiteral("tag-8"));
}

bool tst_FirmwareUpdateFlow::oneStepParams(int chip, const QList<QPair<QString, QJsonValue>>& values,
                                           QVariantMap* params)
{
    ScriptedDevice device(chip);
    MemorySettingsStore settings;
    for (const auto& value : values) {
        if (!value.second.isUndefined())
            settings.setValue(value.first, value.second);
    }
    FirmwareUpdateFlow flow(&m_scans);
    flow.setSettings(&settings);
    QTemporaryDir folder;
    FirmwareUpdateFlow::Step step;
    step.name = "main";
    step.folder = folder.path();
    step.chipType = chip;
    step.mode = chip;
    step.params = {{"Iface", 2}};
    Ends ends(&flow);
    if (!flow.start(&device, {}, {step}))
        return false;
    if (!QTest::qWaitFor([&] { return ends.finished.count() == 1; }, FlowTest::FlowWaitMs)
        || device.calls.size() != 1)
        return false;
    *params = device.calls.first().params;
    return true;
}

void tst_FirmwareUpdateFlow::headsetBytesOnTheHeadsetSteps_data()
{
    QTest::addColumn<int>("chip");
    QTest::addColumn<QJsonValue>("identification");
    QTest::addColumn<QJsonValue>("queryTail");
    QTest::addColumn<QStringList>("carried");
    const QJsonValue none(QJsonValue::Undefined);
    QTest::newRow("chip 16 with both") << 16 << QJsonValue(" 5a4f5254a1b2c3 ") << QJsonValue("0f1e2d3c")
                                       << QStringList{"OtaIdentification", "OtaQueryTail"};
    QTest::newRow("chip 16 with one") << 16 << none << QJsonValue("0f1e2d3c") << QStringList{"OtaQueryTail"};
    QTest::newRow("chip 16 without them") << 16 << none << none << QStringList{};
    QTest::newRow("chip 16, a number is no text") << 16 << QJsonValue(7) << none << QStringList{};
    QTest::newRow("chip 8 with both") << 8 << QJsonValue("5a4f5254a1b2c3") << QJsonValue("0f1e2d3c")
                                      << QStringList{};
}

// Fault caught: the headset firmware's bytes left out of a headset step, sent
// to another chip's upgrader, or made up when the user's settings hold none.
void tst_FirmwareUpdateFlow::headsetBytesOnTheHeadsetSteps()
{
    QFETCH(int, chip);
    QFETCH(QJsonValue, identification);
    QFETCH(QJsonValue, queryTail);
    QFETCH(QStringList, carried);
    QVariantMap params;
    QVERIFY(oneStepParams(chip,
                          {{FirmwareUpdateFlow::HeadsetOtaIdentificationSetting, identification},
                           {FirmwareUpdateFlow::HeadsetOtaQueryTailSetting, queryTail}},
                          &params));
    QStringList found;
    for (const QString& key : {QStringLiteral("OtaIdentification"), QStringLiteral("OtaQueryTail")}) {
        if (params.contains(key))
            found << key;
    }
    QCOMPARE(found, carried);
    if (carried.contains(QStringLiteral("OtaIdentification")))
        QCOMPARE(params.value("OtaIdentification").toString(), QStringLiteral("5a4f5254a1b2c3"));
}

// Fault caught: a second update started over a running one, two device
// operations at once on one device, or the first run's end reported twice.
void tst_FirmwareUpdateFlow::secondStartWhileRunningChangesNothing()
{
    ScriptedDevice device(9);
    FirmwareUpdateFlow flow(&m_scans);
    m_flow = &flow;
    QList<FirmwareUpdateFlow::Package> packages;
    QList<FirmwareUpdateFlow::Step> steps;
    serveAndPlan(&packages, &steps);
    Ends ends(&flow);
    QVERIFY(flow.start(&device, packages, steps));
    QVERIFY(!flow.start(&device, packages, steps));
    QVERIFY(flow.isRunning());
    QTRY_COMPARE_WITH_TIMEOUT(ends.count(), 1, FlowTest::FlowWaitMs);
    settle();
    QCOMPARE(ends.finished.count(), 1);
    QCOMPARE(device.calls.size(), 2);
}

// Fault caught: the pause before a step (the device restarting) slept on the
// GUI thread, so the window freezes for seconds; a step started before its
// pause is over; a pause that outlives a failed run starts its step.
void tst_FirmwareUpdateFlow::pauseBetweenStepsKeepsTheGuiThreadTurning()
{
    HoldingClock clock(1000);
    Clock::install(&clock);
    struct Restore
    {
        Clock* clock;
        ~Restore() { Clock::install(clock); }
    } restore{&m_clock};

    ScriptedDevice device(9);
    FirmwareUpdateFlow flow(&m_scans);
    m_flow = &flow;
    QList<FirmwareUpdateFlow::Package> packages;
    QList<FirmwareUpdateFlow::Step> steps;
    serveAndPlan(&packages, &steps);
    steps[1].pauseMs = 3000;
    Ends ends(&flow);
    int turns = 0;
    QTimer frame;
    connect(&frame, &QTimer::timeout, [&turns] { ++turns; });
    frame.start(1);
    QVERIFY(flow.start(&device, packages, steps));

    // The first step's pause is held: the GUI thread turns meanwhile, and
    // the step waits.
    QTRY_COMPARE_WITH_TIMEOUT(clock.held(), 1, FlowTest::FlowWaitMs);
    QVERIFY(clock.sleepers().first() != QThread::currentThread());
    int before = turns;
    QTRY_VERIFY_WITH_TIMEOUT(turns >= before + 5, FlowTest::FlowWaitMs);
    QVERIFY(device.calls.isEmpty());
    QVERIFY(flow.isRunning());
    QCOMPARE(flow.pendingSteps(), (QStringList{"app", "radio"}));

    clock.releaseOne();
    QTRY_COMPARE_WITH_TIMEOUT(device.calls.size(), 1, FlowTest::FlowWaitMs);
    // The second step waits its own 3 s the same way.
    QTRY_COMPARE_WITH_TIMEOUT(clock.held(), 2, FlowTest::FlowWaitMs);
    QVERIFY(clock.sleepers().last() != QThread::currentThread());
    before = turns;
    QTRY_VERIFY_WITH_TIMEOUT(turns >= before + 5, FlowTest::FlowWaitMs);
    QCOMPARE(device.calls.size(), 1);
    QCOMPARE(ends.count(), 0);
    QCOMPARE(flow.pendingSteps(), QStringList{"radio"});

    clock.releaseOne();
    QTRY_COMPARE_WITH_TIMEOUT(ends.finished.count(), 1, FlowTest::FlowWaitMs);
    QCOMPARE(ends.failed.count(), 0);
    QCOMPARE(device.calls.size(), 2);
    QVERIFY(device.calls.at(1).atMs - device.calls.at(0).atMs >= 3000);

    // A run that fails while its pause is held starts nothing when the pause
    // is over: the device left during the pause.
    m_service.reset();
    device.calls.clear();
    packages.clear();
    steps.clear();
    serveAndPlan(&packages, &steps);
    Ends again(&flow);
    auto* leaving = new ScriptedDevice(9);
    QVERIFY(flow.start(leaving, packages, steps));
    QTRY_COMPARE_WITH_TIMEOUT(clock.held(), 3, FlowTest::FlowWaitMs);
    delete leaving;
    clock.releaseOne();
    QTRY_COMPARE_WITH_TIMEOUT(again.failed.count(), 1, FlowTest::FlowWaitMs);
    QCOMPARE(again.failed.first().at(0).toInt(), int(FirmwareUpdateFlow::DeviceGone));
    QCOMPARE(again.finished.count(), 0);
    QVERIFY(!flow.isRunning());
}

KBAY_TEST_MAIN(tst_FirmwareUpdateFlow)
#include "tst_FirmwareUpdateFlow.moc"
