#include "FirmwareUpgradeForNearLink.h"

#include "BaseProtocol.h"
#include "BurnCtrlHidDfu.h"
#include "Clock.h"
#include "FwpkgPackage.h"
#include "UHid.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

FirmwareUpgradeForNearLink::FirmwareUpgradeForNearLink(const QVariantMap& deviceMap,
                                                       const QString& connectType, QObject* parent)
    : FirmwareUpgrade(deviceMap, connectType, parent),
      m_usage(deviceMap.value(QStringLiteral("Usage")).toInt()),
      m_connectType(connectType),
      m_chipType(deviceMap.value(QStringLiteral("ChipType")).toInt())
{
}

FirmwareUpgradeForNearLink::~FirmwareUpgradeForNearLink()
{
    m_isRunning = false;
    wait();
    releaseNormalMode();
    if (m_burner)
        m_burner->ReleaseTransport();
}

int FirmwareUpgradeForNearLink::doUpgrade()
{
    return 1;
}

bool FirmwareUpgradeForNearLink::loadPackage()
{
    // A new package never burns the images of an earlier one.
    m_images.clear();
    m_flashFile.clear();
    delete m_burner;
    m_burner = nullptr;

    const QString binPath = m_packagePaths.value(QStringLiteral("binPath"));
    const QDir folder(binPath);
    if (binPath.isEmpty() || !folder.exists())
        return false;
    const QStringList entries = folder.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    if (entries.size() != 1 || QFileInfo(entries.first()).suffix().toUpper() != QLatin1String("FWPKG"))
        return false;
    const QString path = folder.filePath(entries.first());
    if (!QFileInfo::exists(path)) {
        qWarning() << "No vaild flash file";
        return false;
    }
    loadPackage(path);
    const QMap<int, FirmwareImageRecord> burned = selectedImages();
    bool anImage = false;
    for (const FirmwareImageRecord& record : burned)
        anImage = anImage || record.imageType != FirmwareImageRecord::LoaderType;
    if (!anImage) {
        qWarning() << "NearLink package: no image to burn in" << path;
        m_images.clear();
        return false;
    }
    m_flashFile = path;
    m_burner = new BurnCtrlHidDfu(m_deviceMap, m_connectType, this);
    // The burner runs on the update's thread and reports there, directly: a
    // queued connection would bring progress to another thread after the
    // run's end.
    connect(m_burner, &BurnCtrlHidDfu::SignalSetProgressRange, this,
            &FirmwareUpgradeForNearLink::onProgressRange, Qt::DirectConnection);
    connect(m_burner, &BurnCtrlHidDfu::SignalSetProgressValue, this,
            &FirmwareUpgradeForNearLink::onProgressValue, Qt::DirectConnection);
    m_burner->SetAppendFinishStep(true);
    m_burner->SetCountTransferredOnly(true);
    updateBurnList();
    reloadPackages();
    return !m_burner->CommandList().isEmpty();
}

void FirmwareUpgradeForNearLink::reloadPackages()
{
    if (m_images.size() > MaxTableEntries)
        return;
    QStringList paths;
    for (const FirmwareImageRecord& record : selectedImages()) {
        if (!paths.contains(record.packagePath))
            paths.append(record.packagePath);
    }
    bool changed = false;
    for (const QString& path : qAsConst(paths)) {
        QList<FirmwareImageRecord> fresh;
        QString packageName;
        FwpkgPackage::LoadFwpkg(path, fresh, packageName);
        changed = refreshImages(fresh) || changed;
    }
    if (changed)
        updateBurnList();
}

bool FirmwareUpgradeForNearLink::refreshImages(const QList<FirmwareImageRecord>& fresh)
{
    bool changed = false;
    for (const FirmwareImageRecord& r : fresh) {
        if (m_images.size() > MaxTableEntries)
            return changed;
        for (FirmwareImageRecord& entry : m_images) {
            if (entry.imageType == UnburnedTypeA || entry.imageType == UnburnedTypeB
                || entry.packagePath != r.packagePath || entry.imageName != r.imageName)
                continue;
            if (!r.imageName.isEmpty()
                && (entry.imageOffset != r.imageOffset || entry.imageLength != r.imageLength
                    || entry.burnAddress != r.burnAddress || entry.burnSize != r.burnSize)) {
                entry.imageOffset = r.imageOffset;
                entry.imageLength = r.imageLength;
                entry.burnAddress = r.burnAddress;
                entry.burnSize = r.burnSize;
                changed = true;
            } else if (r.imageName.isEmpty() && entry.imageLength != r.imageLength) {
                entry.imageLength = r.imageLength;
                changed = true;
            }
        }
    }
    if (changed)
        updateBurnListIfIdle();
    return changed;
}

void FirmwareUpgradeForNearLink::updateBurnList()
{
    if (m_burner && m_images.size() <= MaxTableEntries)
        m_burner->BuildBurnPlan(selectedImages());
}

void FirmwareUpgradeForNearLink::updateBurnListIfIdle()
{
    // The burner is busy while a run burns.
    if (!isRunning())
        updateBurnList();
}

void FirmwareUpgradeForNearLink::closeDevices()
{
    if (m_burner)
        m_burner->ReleaseTransport();
}

void FirmwareUpgradeForNearLink::loadPackage(const QString& path)
{
    QList<FirmwareImageRecord> records;
    QString packageName;
    FwpkgPackage::LoadFwpkg(path, records, packageName);
    int key = m_images.size();
    for (const FirmwareImageRecord& record : qAsConst(records))
        m_images.insert(key++, record);
}

QMap<int, FirmwareImageRecord> FirmwareUpgradeForNearLink::selectedImages() const
{
    QMap<int, FirmwareImageRecord> selected;
    for (const FirmwareImageRecord& record : m_images) {
        if (record.imageType != UnburnedTypeA && record.imageType != UnburnedTypeB)
            selected.insert(selected.size(), record);
    }
    return selected;
}

int FirmwareUpgradeForNearLink::percentOf(quint32 value) const
{
    if (m_progressRange == 0)
        return 0;
    return int(std::lround(double(value) / m_progressRange * 100.0));
}

void FirmwareUpgradeForNearLink::onProgressRange(int minimum, int maximum)
{
    qDebug() << "min: " << minimum;
    qDebug() << "max: " << maximum;
    m_progressRange = maximum - minimum;
}

void FirmwareUpgradeForNearLink::onProgressValue(int value)
{
    // A repeated image or a new range never takes the percent back, and 100
    // waits for the device's answer to the finish frame.
    m_lastPercent = std::max(m_lastPercent, std::min(99, percentOf(quint32(value))));
    emit emitSendUpdateProgress(m_lastPercent);
}

void FirmwareUpgradeForNearLink::run()
{
    if (!m_burner) {
        // Nothing checked to burn: the package was refused or never loaded.
        m_isRunning = false;
        emit updateError(PackageRefused, QStringLiteral("Invalid file."));
        return;
    }
    m_lastPercent = 0;
    if (!waitsInBootMode() && !sendModeCommand())
        return;
    if (!m_isRunning)
        return;
    burn();
}

bool FirmwareUpgradeForNearLink::waitsInBootMode()
{
    UHid hid(nullptr, nullptr, nullptr);
    if (!hid.getDeviceList(quint16(m_vid), quint16(m_pid), m_iface, quint16(m_usage)).isEmpty())
        return false;
    return hid.getDeviceListByUsagePage(m_burner->BurnVendorId(), m_burner->DfuProductId(),
                                        BurnCtrlHidDfu::BootUsage, BurnCtrlHidDfu::BootUsagePage)
               .size()
           == 1;
}

bool FirmwareUpgradeForNearLink::sendModeCommand()
{
    if (!m_transport)
        m_transport = new UHid(nullptr, nullptr, nullptr);
    UHid* hid = static_cast<UHid*>(m_transport);
    if (!m_protocol) {
        // The command layer picks the mode command by the connection.
        QVariantMap protocolMap = m_deviceMap;
        if (!protocolMap.contains(QStringLiteral("ConnectType")))
            protocolMap.insert(QStringLiteral("ConnectType"), m_connectType);
        m_protocol = new BaseProtocol(m_transport, protocolMap, nullptr, nullptr, nullptr);
    }
    // The interface by its number and usage; the listings are not counted afresh.
    InterfaceSearch search(Attempts, ListPauseMs, Attempts, OpenPauseMs);
    search.hid = hid;
    search.list = [this, hid] {
        return hid->getDeviceList(quint16(m_vid), quint16(m_pid), m_iface, quint16(m_usage));
    };
    search.searchesRestartAfterFailedOpen = false;
    switch (findInterface(search)) {
    case SearchResult::Found:
        break;
    case SearchResult::NotFound:
        m_isRunning = false;
        qWarning() << "getDeviceList error NearLink !";
        emit updateError(DeviceNotFound, QStringLiteral("getDeviceList error!"));
        return false;
    case SearchResult::OpenFailed:
        m_isRunning = false;
        qWarning() << "openDevice error !";
        emit updateError(DeviceNotOpened, QStringLiteral("openDevice error!"));
        return false;
    case SearchResult::Stopped:
        return false;
    }
    bool accepted = true;
    if (m_chipType == 10) {
        // The parts of chip type 10 restart without an answer that counts.
        if (m_connectType == QLatin1String("wireless"))
            m_protocol->resetDongle();
        else
            m_protocol->resetDevice();
    } else {
        accepted = m_protocol->inFirmwareUpgrade(0);
    }
    Clock::current().sleepMs(ModeCommandPauseMs);
    releaseNormalMode();
    if (!accepted) {
        m_isRunning = false;
        qWarning() << "NearLink update: the device refused the boot-mode command";
        emit updateError(DeviceNotFound, QStringLiteral("entryBootLoad fail!"));
        return false;
    }
    return true;
}

void FirmwareUpgradeForNearLink::releaseNormalMode()
{
    if (auto* hid = static_cast<UHid*>(m_transport))
        hid->closeDevice();
    delete m_protocol;
    m_protocol = nullptr;
    delete m_transport;
    m_transport = nullptr;
}

void FirmwareUpgradeForNearLink::burn()
{
    const int opened = m_burner->StartBurn();
    m_isRunning = false;
    if (opened != 0) {
        m_burner->ReleaseTransport();
        emit updateError(DeviceNotFound, QStringLiteral("getDfuDeviceList error!"));
        return;
    }
    const bool finished = m_burner->PlanFinished();
    const int result = m_burner->PlanResult();
    const QString image = m_burner->PlanStoppedImage();
    closeDevices();
    if (!finished) {
        qWarning() << "NearLink burn stopped at" << image << "with" << result;
        emit updateError(result, image);
        return;
    }
    emit emitSendUpdateProgress(100);
    emit emitUpdateFinished();
}
