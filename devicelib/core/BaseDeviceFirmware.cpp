#include "BaseDevice.h"

#include "FirmwareUpgrade.h"
#include "FirmwareUpgradeScreen.h"

#include <QCoreApplication>

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QThread>

namespace {

// Firmware upgrade results.
constexpr int UpgradeRefused = 0;

QVariantMap upgradeResult(int code, const QString& msg)
{
    return {{QStringLiteral("code"), code}, {QStringLiteral("msg"), msg}};
}

} // namespace

// ---------------------------------------------------------------------------
// Firmware upgrade bookkeeping

namespace {

// The checks every upgrade dispatch makes before it looks at the package.
bool checkPackageFolder(const QString& folder, QVariantMap* refusal)
{
    if (folder.isEmpty() || !QDir(folder).exists()) {
        *refusal = upgradeResult(UpgradeRefused, QStringLiteral("File directory does not exist."));
        return false;
    }
    return true;
}

// No chip family's upgrade worker is part of this build yet: an existing package
// folder is refused rather than reported as an upgrade that started.
QVariantMap dispatchWithoutWorker(const QString& folder, const char* operation)
{
    QVariantMap result;
    if (!checkPackageFolder(folder, &result))
        return result;
    const QString text =
        QString::fromLatin1(operation) + QStringLiteral(" function is not supported!");
    qDebug().noquote() << text;
    return upgradeResult(UpgradeRefused, text);
}

} // namespace

QVariantMap BaseDevice::firmwareUpgrade(QString folder, int mode, const QVariantMap& params)
{
    Q_UNUSED(mode)
    Q_UNUSED(params)
    return dispatchWithoutWorker(folder, "firmwareUpgrade");
}

QVariantMap BaseDevice::firmwareUpgradeForLight(QString folder, QVariantMap params)
{
    Q_UNUSED(params)
    return dispatchWithoutWorker(folder, "firmwareUpgradeForLight");
}

QVariantMap BaseDevice::firmwareUpgradeForTransparent(QString folder, QVariantMap params)
{
    Q_UNUSED(params)
    return dispatchWithoutWorker(folder, "firmwareUpgradeForTransparent");
}

QVariantMap BaseDevice::firmwareUpgradeForScreen(QString folder, QVariantMap params)
{
    QVariantMap refusal;
    if (!checkPackageFolder(folder, &refusal))
        return refusal;
    const auto isBin = [](const QFileInfo& file) {
        return file.suffix().toUpper() == QLatin1String("BIN");
    };
    QDir dir(folder);
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    QString binFolder = folder;
    if (files.size() == 1 && !isBin(files.first())) {
        qDebug() << "Invalid file.";
        return upgradeResult(UpgradeRefused, QStringLiteral("Invalid file."));
    }
    if (files.size() != 1 || !isBin(files.first())) {
        if (!dir.exists(QStringLiteral("screen"))) {
            qDebug() << "Invalid file in the directory!";
            return upgradeResult(UpgradeRefused, QStringLiteral("Invalid file in the directory."));
        }
        binFolder = dir.filePath(QStringLiteral("screen"));
        const QFileInfoList inner =
            QDir(binFolder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
        if (inner.size() != 1)
            return upgradeResult(UpgradeRefused,
                                 QStringLiteral("There are multiple files in the directory."));
        if (!isBin(inner.first()))
            return upgradeResult(UpgradeRefused, QStringLiteral("Invalid file."));
    }
    const QVariantMap workerParams{
        {QStringLiteral("configPath"), QCoreApplication::applicationDirPath()},
        {QStringLiteral("binPath"), binFolder}};
    params.insert(QStringLiteral("Vid"), m_vid);
    params.insert(QStringLiteral("Pid"), m_pid);
    params.insert(QStringLiteral("WirelessPid"), m_wirelessPid);

    if (!m_upgradeThread)
        startUpgradeWorker(new FirmwareUpgradeScreen(params, m_connectType, nullptr), false);
    m_upgradeThread->m_packagePaths.clear();
    for (auto it = workerParams.constBegin(); it != workerParams.constEnd(); ++it)
        m_upgradeThread->m_packagePaths.insert(it.key(), it.value().toString());
    m_upgradeThread->m_packageCount = m_upgradeThread->m_packagePaths.size();
    // A screen already in its boot loader is waiting for the image.
    if (!params.value(QStringLiteral("IsBoot")).toBool())
        inScreenUpdateMode();
    m_screenUpdating = true;
    startUpgradeWorker(m_upgradeThread);
    return upgradeResult(1, QStringLiteral("Successfully entered firmware upgrade mode."));
}

QVariantMap BaseDevice::firmwareUpgradeForSolvane(QString folder, QVariantMap params)
{
    Q_UNUSED(params)
    return dispatchWithoutWorker(folder, "firmwareUpgradeForSolvane");
}

void BaseDevice::startUpgradeWorker(FirmwareUpgrade* created, bool start)
{
    if (m_upgradeThread) {
        // The held worker was connected when it was created; connecting again
        // would deliver every progress and completion twice.
        if (created != m_upgradeThread)
            delete created;
    } else {
        m_upgradeThread = created;
        connect(created, &FirmwareUpgrade::emitSendUpdateProgress, this,
                &BaseDevice::emitSendUpdateProgress);
        connect(created, &FirmwareUpgrade::emitUpdateFinished, this,
                [this] { updateDfuFinished(); }, Qt::QueuedConnection);
        connect(created, &FirmwareUpgrade::updateError, this, &BaseDevice::updateError,
                Qt::QueuedConnection);
        // A failed screen upgrade must not leave the device marked as updating
        // its screen, nor the screen waiting in its update mode.
        connect(created, &FirmwareUpgrade::updateError, this,
                [this] {
                    if (m_screenUpdating) {
                        m_screenUpdating = false;
                        endScreenUpdate();
                    }
                },
                Qt::QueuedConnection);
    }
    if (!m_upgradeThread || !start)
        return;
    m_upgradeThread->m_isRunning = true;
    m_upgradeThread->start(QThread::HighestPriority);
}

void BaseDevice::stopUpgradeWorker()
{
    if (!m_upgradeThread)
        return;
    m_upgradeThread->m_isRunning = false;
    m_upgradeThread->quit();
    m_upgradeThread->wait();
    // The worker has no parent: whoever ends it frees it.
    delete m_upgradeThread;
    m_upgradeThread = nullptr;
}

void BaseDevice::updateDfuFinished()
{
    if (m_screenUpdating) {
        m_screenUpdating = false;
        endScreenUpdate();
    }
    stopUpgradeWorker();
    emit emitUpdateDfuFinished();
}

void BaseDevice::updateDfuError(int errorCode, QString errorMsg)
{
    stopUpgradeWorker();
    m_screenUpdating = false;
    emit updateError(errorCode, errorMsg);
}
