#include "BaseDevice.h"

#include "BaseProtocol.h"
#include "Clock.h"
#include "FirmwareAnswer.h"
#include "FirmwareChipTable.h"
#include "FirmwareComponentUpgrade.h"
#include "FirmwareUpgrade.h"
#include "FirmwareUpgraderFactory.h"
#include "QueryDevice.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMap>
#include <QThread>

// The device's firmware life cycle: the dispatch by chip type and the
// operations that update a component, each checking its package before the
// device is touched, then the one upgrader the device holds, its start and its
// end. The package rules, the chip table and the component operations' data
// are classes of their own (FirmwarePackageFolder, FirmwareChipTable,
// FirmwareComponentUpgrade).

namespace {

// The device's own chip, in place of a chip type.
constexpr int OwnChipType = -1;
// How long the device takes to restart into its boot loader after the command.
constexpr int BootLoaderRestartMs = 1000;
// The lighting controllers that need the command, and their restart.
constexpr int LightBootLoaderFirstPid = 0x1801;
constexpr int LightBootLoaderLastPid = 0x1FFF;
constexpr int LightBootLoaderRestartMs = 800;
// The product ids of the nRF52 serial boot loaders' ports: by wire, and by
// radio for the NQR6 and RQM models and for the others (each with a second id).
constexpr quint16 SerialBootLoaderWiredPid = 0x3044;
constexpr quint16 SerialBootLoaderNqrPid = 0x3049;
constexpr quint16 SerialBootLoaderNqrFallbackPid = 0x3009;
constexpr quint16 SerialBootLoaderWirelessPid = 0x3003;
constexpr quint16 SerialBootLoaderWirelessFallbackPid = 0x3042;
// The SMP boot loader's serial port, and the bridge's start before the
// output collection is opened.
constexpr quint16 SmpPortVid = 0x1A86;
constexpr quint16 SmpPortPid = 0xFE0C;
constexpr int SmpBridgeStartMs = 3000;

// The boot-loader command through the device object's protocol, then the
// device's time to restart into its boot loader; false when the command was
// not written. A device object that is closed or has lost its device sends
// nothing: a device that waits in its boot loader has left its normal
// interface, and the upgrader finds it on its update interface.
bool sendBootLoaderCommand(BaseProtocol* protocol, bool transportLost, int restartMs)
{
    if (!protocol || transportLost) {
        qDebug() << "entryBootLoad skipped: the device is not connected.";
        return true;
    }
    if (!protocol->entryBootLoad())
        return false;
    Clock::current().sleepMs(restartMs);
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// The firmware operations

QVariantMap BaseDevice::firmwareUpgrade(QString folder, int mode, const QVariantMap& params)
{
    QVariantMap refusal;
    if (!FirmwarePackageFolder::exists(folder, &refusal))
        return refusal;
    int chipType = mode;
    if (chipType == OwnChipType)
        chipType = m_connectType == QLatin1String("wireless") ? m_wirelessChipType : m_chipType;
    const QVariantMap deviceInfo = params.isEmpty() ? QVariantMap(m_deviceInfo) : params;
    const FirmwareChipTable::Row* row = FirmwareChipTable::find(chipType);
    if (!row)
        return FirmwareAnswer::unsupportedChip();
    const FirmwarePackageFolder package = FirmwareChipTable::package(*row, folder);
    if (!package.passed())
        return package.refusal;
    if (row->family == FirmwareChipTable::FamilyNotBuilt)
        return FirmwareAnswer::unsupportedChip();
    if (row->takes(FirmwareChipTable::ThroughSmp))
        return firmwareUpgradeThroughSmp(deviceInfo, package.binFolder);

    FirmwareUpgrade* upgrader =
        prepareUpgrader(row->family, deviceInfo, package.binFolder, &refusal, Qt::AutoConnection,
                        "Invalid file.", package.images);
    if (!upgrader)
        return refusal;
    if (row->takes(FirmwareChipTable::TellsHeadPhone))
        upgrader->setDeviceIsHeadPhone(m_isHeadPhone);
    if (row->takes(FirmwareChipTable::BootLoaderCommand) && upgrader->needBootLoaderCommand()
        && !sendBootLoaderCommand(m_protocol, m_transportLost, BootLoaderRestartMs))
        return FirmwareAnswer::bootLoaderFailed();
    if (row->takes(FirmwareChipTable::SerialBootLoader) && !nameSerialBootLoader(upgrader)) {
        // Nothing is held for a run that cannot start.
        releaseUpgrader();
        return FirmwareAnswer::unsupportedChip();
    }
    startUpgrader();
    return FirmwareAnswer::started();
}

QVariantMap BaseDevice::firmwareUpgradeThroughSmp(const QVariantMap& deviceInfo,
                                                  const QString& binFolder)
{
    // The older stations and their receivers describe themselves by the
    // device object's own identity.
    QVariantMap info = deviceInfo;
    const int oldType = deviceInfo.value(QStringLiteral("OldDeviceType")).toInt();
    if (!m_upgradeThread && (oldType == 5 || oldType == 6)) {
        info = {{QStringLiteral("Vid"), m_vid},
                {QStringLiteral("Pid"), m_pid},
                {QStringLiteral("WirelessPid"), m_wirelessPid},
                {QStringLiteral("DeviceType"), m_deviceType},
                {QStringLiteral("ChipType"), m_chipType},
                {QStringLiteral("WirelessChipType"), m_wirelessChipType}};
    }
    QVariantMap refusal;
    FirmwareUpgrade* upgrader =
        prepareUpgrader(FirmwareUpgraderFactory::NordicL15, info, binFolder, &refusal);
    // Both slot images were checked there, before the device leaves its
    // application.
    if (!upgrader)
        return refusal;
    if (m_protocol && !m_transportLost)
        m_protocol->inFirmwareUpgrade(1);
    const bool bridge = getNordicL15UpdateMethod();
    upgrader->setUpdateMethod(bridge);
    if (bridge) {
        startUpgrader();
        Clock::current().sleepMs(SmpBridgeStartMs);
        upgrader->startTransfer();
    } else if (m_connectType == QLatin1String("wireless") || m_connectType == QLatin1String("wired")) {
        upgrader->upgradeThroughPort(SmpPortVid, SmpPortPid);
        startUpgrader();
    }
    return FirmwareAnswer::started();
}

QVariantMap BaseDevice::upgradeComponent(const FirmwareComponentUpgrade& operation, const QString& folder,
                                         QVariantMap params)
{
    const FirmwarePackageFolder package = operation.package(folder);
    if (!package.passed())
        return package.refusal;
    if (operation.family == FirmwareChipTable::FamilyNotBuilt)
        return FirmwareAnswer::unsupportedChip();

    const QMap<QString, int> ownIds{
        {QStringLiteral("Vid"), m_vid},
        {QStringLiteral("Pid"), m_pid},
        {QStringLiteral("WirelessPid"), m_wirelessPid},
        {QStringLiteral("DeviceType"), m_deviceType},
        {QStringLiteral("ChipType"), m_chipType},
        {QStringLiteral("WirelessChipType"), m_wirelessChipType},
        {QStringLiteral("Iface"), m_iface},
        {QStringLiteral("WirelessIface"), m_wirelessIface},
    };
    QVariantMap refusal;
    if (!prepareUpgrader(operation.family, operation.deviceInfo(params, m_deviceInfo, ownIds), package.binFolder,
                         &refusal, operation.progressConnection, operation.packageRefusal))
        return refusal;
    if (operation.steps) {
        const QVariantMap answer = operation.steps();
        if (!answer.isEmpty())
            return answer;
    }
    startUpgrader();
    return FirmwareAnswer::started();
}

bool BaseDevice::nameSerialBootLoader(FirmwareUpgrade* upgrader)
{
    const bool wireless = m_connectType == QLatin1String("wireless");
    if (!wireless && m_connectType != QLatin1String("wired")) {
        // No boot loader port is known for this connection: a run started now
        // would never end.
        return false;
    }
    // The device restarts into its serial boot loader. A device that already
    // waits there (a retry) has left its HID interface, and its port is found
    // all the same.
    if (!upgrader->needBootLoaderCommand())
        qDebug() << "boot-loader command not wanted.";
    else if (m_protocol && !m_transportLost)
        m_protocol->inFirmwareUpgrade(0);
    else
        qDebug() << "boot-loader command skipped: the device is not connected.";
    const quint16 vendorId = QueryDevice::MakerVendorId;
    if (!wireless) {
        upgrader->upgradeThroughPort(vendorId, SerialBootLoaderWiredPid);
    } else if (m_deviceName.contains(QLatin1String("NQR6"))
               || m_deviceName.contains(QLatin1String("RQM"))) {
        upgrader->upgradeThroughPorts(vendorId, SerialBootLoaderNqrPid, SerialBootLoaderNqrFallbackPid);
    } else {
        upgrader->upgradeThroughPorts(vendorId, SerialBootLoaderWirelessPid,
                                      SerialBootLoaderWirelessFallbackPid);
    }
    return true;
}

QVariantMap BaseDevice::firmwareUpgradeForLight(QString folder, QVariantMap params)
{
    FirmwareComponentUpgrade light = FirmwareComponentUpgrade::light();
    light.steps = [this]() -> QVariantMap {
        // The controllers of these product ids run their boot code only on
        // the command.
        const int productId = m_connectType == QLatin1String("wireless") ? m_wirelessPid : m_pid;
        if (productId < LightBootLoaderFirstPid || productId > LightBootLoaderLastPid)
            return {};
        if (!sendBootLoaderCommand(m_protocol, m_transportLost, LightBootLoaderRestartMs))
            return FirmwareAnswer::bootLoaderFailed();
        return {};
    };
    return upgradeComponent(light, folder, params);
}

QVariantMap BaseDevice::firmwareUpgradeForTransparent(QString folder, QVariantMap params)
{
    return upgradeComponent(FirmwareComponentUpgrade::transparent(), folder, params);
}

QVariantMap BaseDevice::firmwareUpgradeForScreen(QString folder, QVariantMap params)
{
    FirmwareComponentUpgrade screen = FirmwareComponentUpgrade::screen();
    screen.steps = [this, params]() -> QVariantMap {
        // A screen already in its boot loader is waiting for the image.
        if (!params.value(QStringLiteral("IsBoot")).toBool())
            inScreenUpdateMode();
        m_screenUpdating = true;
        return {};
    };
    return upgradeComponent(screen, folder, params);
}

QVariantMap BaseDevice::firmwareUpgradeForSolvane(QString folder, QVariantMap params)
{
    return upgradeComponent(FirmwareComponentUpgrade::headset(), folder, params);
}

// ---------------------------------------------------------------------------
// The held upgrader

FirmwareUpgrade* BaseDevice::prepareUpgrader(int family, const QVariantMap& deviceInfo,
                                             const QString& binFolder, QVariantMap* refusal,
                                             Qt::ConnectionType progressConnection,
                                             const char* packageRefusal,
                                             const QMap<QString, QString>& packagePaths)
{
    if (m_upgradeFinishing) {
        *refusal = FirmwareAnswer::running();
        return nullptr;
    }
    if (m_upgradeThread && m_upgradeThread->isRunning()) {
        // A run that has reported its error only has its thread left to end.
        if (m_upgradeThread->m_isRunning) {
            *refusal = FirmwareAnswer::running();
            return nullptr;
        }
        m_upgradeThread->wait();
    }
    if (m_upgradeThread && m_upgraderFamily != family)
        releaseUpgrader();
    if (!m_upgradeThread) {
        FirmwareUpgrade* created = FirmwareUpgraderFactory::create(
            FirmwareUpgraderFactory::Family(family), deviceInfo, m_connectType);
        if (!created) {
            *refusal = FirmwareAnswer::unsupportedChip();
            return nullptr;
        }
        m_upgradeThread = created;
        m_upgraderFamily = family;
        // Connected once for the upgrader's life. A reported end stops the run
        // at once, before it reaches this thread; the screen's update mode is
        // ended before the GUI hears of the error, so that an update it starts
        // in answer is not cut short.
        connect(created, &FirmwareUpgrade::emitUpdateFinished, created,
                [this] { m_upgradeFinishing = true; }, Qt::DirectConnection);
        connect(created, &FirmwareUpgrade::updateError, created,
                [created] { created->m_isRunning = false; }, Qt::DirectConnection);
        connect(created, &FirmwareUpgrade::emitSendUpdateProgress, this,
                &BaseDevice::emitSendUpdateProgress, progressConnection);
        connect(created, &FirmwareUpgrade::emitUpdateFinished, this,
                [this] { updateDfuFinished(); }, Qt::QueuedConnection);
        connect(created, &FirmwareUpgrade::updateError, this,
                [this] {
                    if (m_screenUpdating) {
                        m_screenUpdating = false;
                        endScreenUpdate();
                    }
                },
                Qt::QueuedConnection);
        connect(created, &FirmwareUpgrade::updateError, this, &BaseDevice::updateError,
                Qt::QueuedConnection);
    }
    m_upgradeThread->m_packagePaths = packagePaths;
    if (packagePaths.isEmpty()) {
        m_upgradeThread->m_packagePaths.insert(QStringLiteral("configPath"),
                                               QCoreApplication::applicationDirPath());
        m_upgradeThread->m_packagePaths.insert(QStringLiteral("binPath"), binFolder);
    }
    m_upgradeThread->m_packageCount = m_upgradeThread->m_packagePaths.size();
    if (!m_upgradeThread->loadPackage()) {
        // Nothing is held for a package that was refused: the next call makes
        // its upgrader afresh.
        releaseUpgrader();
        *refusal = FirmwareAnswer::refused(packageRefusal);
        return nullptr;
    }
    return m_upgradeThread;
}

void BaseDevice::startUpgrader()
{
    m_upgradeThread->startRun(QThread::HighestPriority);
}

void BaseDevice::releaseUpgrader()
{
    m_upgradeFinishing = false;
    if (!m_upgradeThread)
        return;
    m_upgradeThread->m_isRunning = false;
    m_upgradeThread->quit();
    m_upgradeThread->wait();
    // The upgrader has no parent: whoever ends it frees it.
    delete m_upgradeThread;
    m_upgradeThread = nullptr;
    m_upgraderFamily = -1;
}

void BaseDevice::updateDfuFinished()
{
    if (m_screenUpdating) {
        m_screenUpdating = false;
        endScreenUpdate();
    }
    releaseUpgrader();
    emit emitUpdateDfuFinished();
}

void BaseDevice::updateDfuError(int errorCode, QString errorMsg)
{
    releaseUpgrader();
    m_screenUpdating = false;
    emit updateError(errorCode, errorMsg);
}
