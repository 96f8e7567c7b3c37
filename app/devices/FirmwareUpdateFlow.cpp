#include "FirmwareUpdateFlow.h"

#include "BaseDevice.h"
#include "Clock.h"
#include "DeviceRecordSource.h"
#include "MQuickView.h"
#include "PackageExtractor.h"
#include "SettingsStore.h"
#include "UpdateManager.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QThreadPool>
#include <QJsonValue>
#include <QUrl>

// The flow a pause's worker reports back to; cleared when the flow goes.
struct FirmwareUpdateFlow::PauseTicket
{
    QMutex mutex;
    FirmwareUpdateFlow* flow = nullptr;
};

const QString FirmwareUpdateFlow::ToolTagSetting = QStringLiteral("FirmwareToolTag");
const QString FirmwareUpdateFlow::HeadsetOtaIdentificationSetting =
    QStringLiteral("HeadsetOtaIdentification");
const QString FirmwareUpdateFlow::HeadsetOtaQueryTailSetting = QStringLiteral("HeadsetOtaQueryTail");

bool FirmwareUpdateFlow::takesToolTag(int chipType)
{
    return chipType == 8 || chipType == 15 || chipType == 187;
}

FirmwareUpdateFlow::FirmwareUpdateFlow(DeviceRecordSource* scan, QObject* parent)
    : QObject(parent)
    , m_service(new UpdateManager(this))
    , m_scan(scan)
{
    m_service->setSameOriginOnly(true);
    connect(m_service, &UpdateManager::downloadFinished, this, &FirmwareUpdateFlow::onFetched);
    connect(&m_watch, &DeviceUpgradeWatch::progress, this, &FirmwareUpdateFlow::onStepProgress);
    connect(&m_watch, &DeviceUpgradeWatch::finished, this, &FirmwareUpdateFlow::onStepFinished);
    connect(&m_watch, &DeviceUpgradeWatch::failed, this, &FirmwareUpdateFlow::fail);
    m_ticket = std::make_shared<PauseTicket>();
    m_ticket->flow = this;
}

FirmwareUpdateFlow::~FirmwareUpdateFlow()
{
    // A run cut short must not leave the enumeration paused.
    {
        QMutexLocker lock(&m_ticket->mutex);
        m_ticket->flow = nullptr;
    }
    m_watch.stop();
    setScanPaused(false);
}

void FirmwareUpdateFlow::setSettings(SettingsStore* settings)
{
    m_settings = settings;
}

void FirmwareUpdateFlow::setSettingsFrom(QQuickView* view)
{
    m_view = view;
}

// ---- downloads

bool FirmwareUpdateFlow::fetch(const QString& url, const QString& path, std::function<void(bool)> done,
                               const QString& sha256)
{
    if (m_fetching) {
        qDebug().noquote() << "download not started, another one is running:" << path;
        return false;
    }
    if (!UpdateManager::clearDownloadTarget(path))
        return false;
    m_fetching = true;
    m_fetched = std::move(done);
    m_service->downloadFile(url, path, sha256);
    return true;
}

void FirmwareUpdateFlow::onFetched(bool success)
{
    if (!m_fetching)
        return;
    m_fetching = false;
    const std::function<void(bool)> done = std::move(m_fetched);
    m_fetched = nullptr;
    if (done)
        done(success);
}

bool FirmwareUpdateFlow::fetchManifest(const QString& folder, const QString& path,
                                       std::function<void(bool, const QJsonArray&)> done)
{
    if (!m_service->isServiceUsable(folder)) {
        done(false, QJsonArray());
        return true;
    }
    return fetch(m_service->manifestUrl(folder), path, [path, done](bool success) {
        done(success, success ? UpdateManager::readManifest(path) : QJsonArray());
    });
}

void FirmwareUpdateFlow::fetchReleaseNotes(const QString& folder, const QString& name, const QString& path,
                                           const std::function<QString()>& languageName,
                                           const std::function<void(const QStringList&)>& show)
{
    const QString url = UpdateManager::withCacheBreaker(m_service->firmwareBaseUrl() + folder + QLatin1Char('/') + name);
    const bool started = m_service->isServiceUsable(folder) && fetch(url, path, [path, languageName, show](bool ok) {
        show(UpdateManager::releaseNotesBlocks(ok, path, languageName ? languageName() : QString()));
    });
    if (!started)
        show({UpdateManager::releaseNotesUnavailableBlock()});
}

// ---- the run

bool FirmwareUpdateFlow::start(BaseDevice* device, const QList<Package>& packages, const QList<Step>& steps)
{
    if (m_running) {
        qDebug().noquote() << "firmware update not started, another one is running";
        return false;
    }
    m_running = true;
    ++m_runNumber;
    m_failure.clear();
    m_shownProgress = 0;
    m_device = device;
    m_packages = packages;
    m_unpacked.clear();
    m_steps = steps;
    m_stepIndex = 0;
    m_stepCount = steps.size();
    if (!device) {
        fail(DeviceGone, QStringLiteral("no device to update"));
        return true;
    }
    if (steps.isEmpty()) {
        fail(Refused, QStringLiteral("nothing to update"));
        return true;
    }
    // Every address is judged before the first byte is fetched.
    for (const Package& package : packages) {
        if (!addressAllowed(package.url)) {
            fail(PackageFailed, QStringLiteral("package %1 refused: its address is not the firmware service's")
                                    .arg(package.key));
            return true;
        }
    }
    nextPackage();
    return true;
}

QStringList FirmwareUpdateFlow::pendingSteps() const
{
    QStringList names;
    if (m_pausing)
        names << m_pausedStep.name;
    for (const Step& step : m_steps)
        names << step.name;
    return names;
}

QStringList FirmwareUpdateFlow::pendingPackages() const
{
    QStringList keys;
    for (const Package& package : m_packages)
        keys << package.key;
    return keys;
}

bool FirmwareUpdateFlow::addressAllowed(const QString& url) const
{
    if (url.isEmpty())
        return false;
    // Read as the download reads it: a model folder with spaces ("KX9 MAX V2")
    // is a valid address there.
    const QUrl address(url, QUrl::TolerantMode);
    const QUrl base(m_service->firmwareBaseUrl(), QUrl::StrictMode);
    return address.isValid() && address.scheme() == QLatin1String("https")
        && base.scheme() == QLatin1String("https") && !address.host().isEmpty()
        && address.host().compare(base.host(), Qt::CaseInsensitive) == 0 && address.port(443) == base.port(443);
}

void FirmwareUpdateFlow::nextPackage()
{
    if (m_packages.isEmpty()) {
        if (stepsHaveTheirFiles())
            nextStep();
        return;
    }
    m_package = m_packages.takeFirst();
    const QString key = m_package.key;
    if (!fetch(m_package.url, m_package.zipPath,
               [this](bool success) { onPackageFetched(success); }, m_package.sha256))
        fail(PackageFailed, QStringLiteral("package %1 cannot be downloaded now").arg(key));
}

void FirmwareUpdateFlow::onPackageFetched(bool success)
{
    if (!m_running)
        return;
    const Package package = m_package;
    if (!success) {
        const QString why = m_service->downloadFailure();
        fail(PackageFailed, why.isEmpty() ? QStringLiteral("package %1 could not be downloaded").arg(package.key)
                                          : QStringLiteral("package %1 could not be downloaded: %2").arg(package.key, why));
        return;
    }
    // The download checked a published hash already; it is checked again
    // right before the package is unpacked, since only a checked package may
    // reach the device.
    if (!package.sha256.trimmed().isEmpty() && !UpdateManager::verifySha256(package.zipPath, package.sha256)) {
        fail(PackageFailed, QStringLiteral("package %1 differs from its published SHA-256").arg(package.key));
        return;
    }
    QStringList extracted;
    if (!QFileInfo::exists(package.zipPath) || package.folder.isEmpty()
        || !PackageExtractor::extract(package.zipPath, package.folder, &extracted) || extracted.isEmpty()) {
        qDebug().noquote() << package.key << "extraction failed!";
        fail(PackageFailed, QStringLiteral("package %1 refused at unpacking").arg(package.key));
        return;
    }
    qDebug().noquote() << package.key << "extraction successful!";
    m_unpacked.insert(package.key, extracted);
    nextPackage();
}

bool FirmwareUpdateFlow::stepsHaveTheirFiles()
{
    for (const Step& step : qAsConst(m_steps)) {
        if (step.folder.isEmpty() || !QFileInfo(step.folder).isDir()) {
            fail(PackageFailed, QStringLiteral("step %1 has no package folder").arg(step.name));
            return false;
        }
        for (const QString& key : step.packages) {
            const QStringList files = m_unpacked.value(key);
            bool inPlace = !files.isEmpty();
            for (const QString& file : files)
                inPlace = inPlace && QFileInfo(file).isFile();
            if (!inPlace) {
                fail(PackageFailed, QStringLiteral("step %1 misses the files of package %2").arg(step.name, key));
                return false;
            }
        }
    }
    return true;
}

void FirmwareUpdateFlow::nextStep()
{
    if (!m_running)
        return;
    if (m_steps.isEmpty()) {
        m_running = false;
        setScanPaused(false);
        emit progress(100);
        emit finished();
        return;
    }
    ++m_stepIndex;
    runStep(m_steps.takeFirst());
}

void FirmwareUpdateFlow::runStep(const Step& step)
{
    // The device restarts between steps: the step starts when the pause is
    // over, and the GUI thread goes on meanwhile.
    if (step.pauseMs <= 0) {
        startStep(step);
        return;
    }
    m_pausedStep = step;
    m_pausing = true;
    const std::shared_ptr<PauseTicket> ticket = m_ticket;
    const quint64 run = m_runNumber;
    const int pauseMs = step.pauseMs;
    QThreadPool::globalInstance()->start([ticket, run, pauseMs] {
        Clock::current().sleepMs(pauseMs);
        // Posted while the flow lives; a flow deleted later drops the call.
        QMutexLocker lock(&ticket->mutex);
        if (ticket->flow)
            QMetaObject::invokeMethod(ticket->flow, [flow = ticket->flow, run] { flow->onPauseOver(run); },
                                      Qt::QueuedConnection);
    });
}

void FirmwareUpdateFlow::onPauseOver(quint64 run)
{
    if (!m_pausing || run != m_runNumber)
        return;
    m_pausing = false;
    const Step step = m_pausedStep;
    m_pausedStep = Step();
    if (m_running)
        startStep(step);
}

void FirmwareUpdateFlow::startStep(const Step& step)
{
    if (!m_device) {
        fail(DeviceGone, QStringLiteral("the device left before step %1").arg(step.name));
        return;
    }
    setScanPaused(true);
    if (step.prepare && !step.prepare(m_device.data())) {
        fail(Refused, QStringLiteral("the device cannot take step %1").arg(step.name));
        return;
    }
    QVariantMap params = step.params;
    if (takesToolTag(step.chipType)) {
        const QString tag = toolTag();
        if (!tag.isEmpty())
            params.insert(QStringLiteral("ToolTag"), tag);
    }
    if (step.operation == Operation::Solvane || step.chipType == 16) {
        const QList<QPair<QString, QString>> headsetBytes{
            {HeadsetOtaIdentificationSetting, QStringLiteral("OtaIdentification")},
            {HeadsetOtaQueryTailSetting, QStringLiteral("OtaQueryTail")}};
        for (const auto& entry : headsetBytes) {
            const QString text = settingText(entry.first);
            if (!text.isEmpty())
                params.insert(entry.second, text);
        }
    }
    m_watch.watch(m_device.data());
    QVariantMap result;
    switch (step.operation) {
    case Operation::Upgrade:
        result = m_device->firmwareUpgrade(step.folder, step.mode, params);
        break;
    case Operation::Light:
        result = m_device->firmwareUpgradeForLight(step.folder, params);
        break;
    case Operation::Transparent:
        result = m_device->firmwareUpgradeForTransparent(step.folder, params);
        break;
    case Operation::Screen:
        result = m_device->firmwareUpgradeForScreen(step.folder, params);
        break;
    case Operation::Solvane:
        result = m_device->firmwareUpgradeForSolvane(step.folder, params);
        break;
    }
    if (m_running && result.value(QStringLiteral("code")).toInt() != 1) {
        const QString message = result.value(QStringLiteral("msg")).toString();
        qDebug().noquote() << "upgrade step did not start:" << step.name << message;
        fail(result.value(QStringLiteral("code")).toInt(), message);
    }
}

void FirmwareUpdateFlow::onStepProgress(int percent)
{
    // A device may count to 100 before its last answer (a final check, a
    // restart into the new image): only the flow's end is the end, and the
    // only 100.
    // The figure shown never goes back within a run.
    if (!m_running)
        return;
    const int overall = qMax(0, UpdateManager::overallProgress(m_stepIndex, m_stepCount, percent));
    if (overall < m_shownProgress || overall >= 100)
        return;
    m_shownProgress = overall;
    emit progress(overall);
}

void FirmwareUpdateFlow::onStepFinished()
{
    nextStep();
}

void FirmwareUpdateFlow::fail(int code, const QString& reason)
{
    if (!m_running)
        return;
    m_running = false;
    // A pause on its way ends with nothing to start.
    ++m_runNumber;
    m_pausing = false;
    m_pausedStep = Step();
    m_watch.stop();
    m_packages.clear();
    m_steps.clear();
    setScanPaused(false);
    m_failure = reason.trimmed().isEmpty() ? QStringLiteral("the device ended the update with error %1").arg(code)
                                           : reason.trimmed();
    qDebug().noquote() << "firmware update failed:" << code << reason;
    emit failed(code, reason);
}

void FirmwareUpdateFlow::setScanPaused(bool paused)
{
    // A pause is asked for before each step; the resume once, at the end.
    if (!paused && !m_scanPaused)
        return;
    m_scanPaused = paused;
    if (m_scan)
        m_scan->setScanEnabled(!paused);
}

QString FirmwareUpdateFlow::toolTag() const
{
    return settingText(ToolTagSetting);
}

QString FirmwareUpdateFlow::settingText(const QString& key) const
{
    SettingsStore* settings = m_settings.data();
    if (!settings) {
        auto* window = qobject_cast<MQuickView*>(m_view.data());
        settings = window ? window->configEngine() : nullptr;
    }
    if (!settings)
        return QString();
    const QJsonValue value = settings->getValue(key, false);
    return value.isString() ? value.toString().trimmed() : QString();
}
