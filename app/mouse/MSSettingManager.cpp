#include "MSSettingManager.h"

#include "BaseDevice.h"
#include "ConfigManager.h"
#include "DeviceProfile.h"
#include "DeviceRecordSource.h"
#include "Edition.h"
#include "InteractiveManager.h"
#include "LanguageManager.h"
#include "MQuickView.h"
#include "PageManagerTable.h"
#include "PointerCenter.h"
#include "PromptManager.h"
#include "ReadDataHandler.h"
#include "SettingsStore.h"
#include "UpdateManager.h"

#include <QDebug>
#include <QJsonObject>
#include <QMessageBox>

namespace {

// The product series of the internet-café mice.
const QString CybercafeSeries = QStringLiteral("Cybercafe");
// The account role that never gets the internet-café permissions.
constexpr int GuestRole = 3;
// Chips whose receiver folder follows the receiver's chip identifier.
bool namesReceiverByChipId(int chipType, bool afterSettingsRead)
{
    return chipType == 3 || chipType == 6 || chipType == 17 || (afterSettingsRead && chipType == 11);
}
// Chips whose second (transparent) firmware carries the version of a wireless mouse.
bool reportsTransparentVersion(int chipType)
{
    return chipType == 6 || chipType == 11;
}
// The mouse answers its old type 5 when it is the station's base: only its
// transparent firmware counts.
constexpr int StationBaseType = 5;

} // namespace

MSSettingManager::MSSettingManager(QQuickView* view, DeviceRecordSource* deviceHandler, BaseDevice* device,
                                   PromptManager* promptManager, LanguageManager* languageManager, QObject* parent)
    : QObject(parent)
    , m_view(view)
    , m_deviceHandler(deviceHandler)
    , m_device(device)
    , m_prompt(promptManager)
    , m_language(languageManager)
{
    m_flow = new FirmwareUpdateFlow(deviceHandler, this);
    m_flow->setSettingsFrom(view);
    m_updateManager = m_flow->service();
    m_firmwareBaseUrl = m_updateManager->firmwareBaseUrl();
    connect(m_flow, &FirmwareUpdateFlow::progress, this, [this](int percent) {
        m_progress = percent;
        emit progressNum(percent);
    });
    connect(m_flow, &FirmwareUpdateFlow::failed, this, &MSSettingManager::onUpdateFailed);
    connect(m_flow, &FirmwareUpdateFlow::finished, this, &MSSettingManager::updateFinished);
    m_notesTarget = -1;

    loadDeviceInfo();
    m_productColorModel = new ProductColorModel(this);
    loadProductColors();

    if (m_device) {
        setNoVisibleLW(!m_deviceName.contains(QLatin1String("LW")) && !m_deviceName.contains(QLatin1String("RQM"))
                       && m_chipType != 9);
        auto* window = qobject_cast<MQuickView*>(m_view);
        setPermission(Edition::isCybercafe() && window && window->loginSuccess()
                      && window->permission() != GuestRole);
    }
}

MSSettingManager::~MSSettingManager() = default;

PageManagerRow MSSettingManager::pageManagerRow()
{
    PageManagerRow row;
    row.contextName = QStringLiteral("ms_set_manager");
    row.deviceTypes = {1};
    row.create = [](const PageManagerContext& context) -> QObject* {
        return new MSSettingManager(context.view, context.handler, context.device, context.prompt, context.language,
                                    nullptr);
    };
    row.wire = [](QObject* manager, QObject* reader) {
        auto* settings = qobject_cast<MSSettingManager*>(manager);
        auto* worker = qobject_cast<ReadDataHandler*>(reader);
        if (!settings || !worker)
            return;
        QObject::connect(settings, &MSSettingManager::emitGetMsSetInfoList, worker,
                         &ReadDataHandler::setReadMsSetInfoList);
        QObject::connect(worker, &ReadDataHandler::emitMsSetInfoListChanged, settings,
                         &MSSettingManager::onMsSetInfo);
    };
    return row;
}

// ---- device information

QString MSSettingManager::dongleFolderFor(int chipType, const QString& deviceName, const QString& chipId,
                                          const QString& current, bool afterSettingsRead)
{
    if (namesReceiverByChipId(chipType, afterSettingsRead)) {
        QString name = current;
        if (chipId == QLatin1String("120"))
            name = QStringLiteral("Dongle_NordicH20");
        else if (chipId == QLatin1String("20"))
            name = QStringLiteral("Dongle_NordicLM20");
        // "0" and a read that reported no identifier leave the name as it was.
        else if (!chipId.isEmpty() && chipId != QLatin1String("0"))
            name = QStringLiteral("Dongle_NordicL") + chipId;
        if (deviceName.contains(QLatin1String("RQM")))
            name = QStringLiteral("Dongle_RQPR6");
        return name;
    }
    if (afterSettingsRead)
        return current;
    switch (chipType) {
    case 0:
        return QStringLiteral("Dongle_Realtek_mouse");
    case 2:
        return QStringLiteral("Dongle_Telink");
    case 4:
        return QStringLiteral("Dongle_NearLink");
    case 7:
        return deviceName.contains(QLatin1String("AI")) ? QStringLiteral("Dongle_Telink_MSAI")
                                                        : QStringLiteral("Dongle_Telink82");
    case 8:
        return QStringLiteral("Dongle_NordicL5");
    case 9:
        return InteractiveManager::hasGameNordic52Receiver(deviceName) ? QStringLiteral("Dongle_Nordic52_Game")
                                               : QStringLiteral("Dongle_Nordic52");
    case 10:
        return QStringLiteral("Dongle_NearLink21E");
    default:
        return current;
    }
}

void MSSettingManager::loadDeviceInfo()
{
    if (!m_device)
        return;
    const QVariantMap info = m_device->getDeviceInfo();
    m_oldDeviceType = info.value(QStringLiteral("OldDeviceType")).toInt();
    m_wirelessChipType = info.value(QStringLiteral("WirelessChipType")).toInt();
    m_realName = info.value(QStringLiteral("DeviceRealName")).toString();
    setDeviceName(info.value(QStringLiteral("DeviceName")).toString());
    setConnectType(info.value(QStringLiteral("ConnectType")).toString());
    setChipType(info.value(QStringLiteral("ChipType")).toInt());
    m_dongleFolderName = dongleFolderFor(m_chipType, m_deviceName, m_curDongleChipID, m_dongleFolderName, false);
    setIsWired(m_connectType == QLatin1String("wired") || m_connectType == QLatin1String("ble"));
}

void MSSettingManager::loadProductColors()
{
    QJsonObject profile;
    if (!DeviceProfile::load(m_deviceName, &profile)) {
        qDebug().noquote() << "MSSettingManager::loadProductColorTypeConfig(): Failed.";
        return;
    }
    m_productColorModel->setColorsFromProfile(profile);
    emit productColorModelChanged();
}

void MSSettingManager::onMsSetInfo(QVariantMap retMap)
{
    const QString version = retMap.value(QStringLiteral("CurFWVersion")).toString();
    const QString transparent = retMap.value(QStringLiteral("CurTransparentVersion")).toString();
    const QString chipId = retMap.value(QStringLiteral("CurChipID")).toString();

    if (m_isWired) {
        if (m_oldDeviceType == StationBaseType) {
            setCurFWVersion(QString());
            setCurTransFWVersion(transparent);
        } else {
            setCurFWVersion(version);
            if (reportsTransparentVersion(m_chipType))
                setCurTransFWVersion(transparent);
        }
    } else if (reportsTransparentVersion(m_chipType)) {
        setCurFWVersion(QString());
        setCurTransFWVersion(transparent);
    } else {
        setCurFWVersion(version);
    }

    if (m_curChipID != chipId) {
        m_curChipID = chipId;
        emit curChipIDChanged();
    }
    setCurDongleVersion(retMap.value(QStringLiteral("CurDongleVersion")).toString());
    m_curDongleChipID = retMap.value(QStringLiteral("curDongleChipID")).toString();

    if (namesReceiverByChipId(m_chipType, true)) {
        setCurDongleTransVersion(retMap.value(QStringLiteral("CurDongleTransVersion")).toString());
        m_dongleFolderName = dongleFolderFor(m_chipType, m_deviceName, m_curDongleChipID, m_dongleFolderName, true);
    }
    if (m_writesDuringRead.takes(&m_sleepTime))
        setSleepTime(retMap.value(QStringLiteral("SleepTime")).toInt());
    if (m_writesDuringRead.takes(&m_lowBatteryWarn))
        setLowBatteryWarn(retMap.value(QStringLiteral("SwitchState")).toInt());
    m_writesDuringRead.answered();
}

// ---- page operations

void MSSettingManager::loadInfo(int pageIndex)
{
    Q_UNUSED(pageIndex)
    // Release notes still on their way belong to an earlier visit of the page.
    m_notesTarget = -1;
    loadProdColorType();
    m_writesDuringRead.readAsked();
    emit emitGetMsSetInfoList();
}

int MSSettingManager::readSleepTime()
{
    if (!m_device)
        return -1;
    const QVariantMap result = m_device->getSleepTime();
    if (result.value(QStringLiteral("code")).toString() != QLatin1String("1"))
        return -1;
    return result.value(QStringLiteral("DataMap")).toMap().value(QStringLiteral("SleepTime")).toInt();
}

bool MSSettingManager::writeSleepTime(int value)
{
    if (!m_device)
        return false;
    const bool written = m_device->setSleepTime(value);
    if (!written) {
        showPrompt(QStringLiteral("error"), tr("Fail to set wireless sleep time"));
        return false;
    }
    saveProfileValue(QStringLiteral("sleepTime"), value);
    m_writesDuringRead.written(&m_sleepTime);
    setSleepTime(value);
    return true;
}

bool MSSettingManager::writeLowBatteryWarn(int value)
{
    if (!m_device)
        return false;
    const bool written = m_device->setLowPowerSwitch(value);
    if (!written) {
        showPrompt(QStringLiteral("error"), tr("Fail to set low battery warning"));
        return false;
    }
    saveProfileValue(QStringLiteral("switchState"), value);
    m_writesDuringRead.written(&m_lowBatteryWarn);
    setLowBatteryWarn(value);
    return true;
}

bool MSSettingManager::resetAllowed() const
{
    return !(DeviceProfile::productSeries(m_deviceName) == CybercafeSeries && !m_permission
             && m_deviceName.contains(QLatin1String("RQM")));
}

bool MSSettingManager::resetToDeviceDefaults()
{
    if (!m_device)
        return false;
    // The page hides the button in this case; a call from elsewhere is refused the same way.
    if (!resetAllowed()) {
        qDebug().noquote() << "factory reset refused, the account has no permission for" << m_deviceName;
        showPrompt(QStringLiteral("normal"), tr("No permission to reset this device"));
        return false;
    }
    // The 21E NearLink mouse restarts before it answers the reset.
    const bool done = m_device->resDefaultSet() || m_chipType == 10;
    if (!done) {
        showPrompt(QStringLiteral("error"), tr("Factory reset failed"));
        return false;
    }
    if (Edition::isCybercafe())
        ConfigManager::removeDeviceConfigDir();
    showPrompt(QStringLiteral("success"), tr("Factory reset successful"));
    return true;
}

QString MSSettingManager::prodColorKey() const
{
    return m_deviceName + QStringLiteral("_prodColorType");
}

void MSSettingManager::loadProdColorType()
{
    auto* window = qobject_cast<MQuickView*>(m_view);
    SettingsStore* settings = window ? window->configEngine() : nullptr;
    if (!settings)
        return;
    setProdColorType(settings->getValue(prodColorKey(), true).toInt());
}

void MSSettingManager::writeProdColorType(int newColorType)
{
    auto* window = qobject_cast<MQuickView*>(m_view);
    if (SettingsStore* settings = window ? window->configEngine() : nullptr)
        settings->setValue(prodColorKey(), newColorType);
    setProdColorType(newColorType);
}

void MSSettingManager::setProdColorType(int newColorType)
{
    if (m_prodColorType == newColorType)
        return;
    m_prodColorType = newColorType;
    emit prodColorTypeChanged();
}

void MSSettingManager::noUpdatingPop()
{
    showInformation(tr("prompt"), tr("H83 and H67 firmware updates are currently not supported on MAC"));
}

void MSSettingManager::showInformation(const QString& title, const QString& text) const
{
    // Not modal: the flow that asked for the notice goes on at once.
    auto* box = new QMessageBox(QMessageBox::Information, title, text, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}

void MSSettingManager::showPrompt(const QString& state, const QString& text)
{
    if (m_prompt)
        m_prompt->showPrompt(state, text, PromptMs);
}

void MSSettingManager::saveProfileValue(const QString& key, int value)
{
    if (ConfigManager* config = PointerCenter::getInstance()->getConfigManager())
        config->saveConfig(key, QVariantMap{{key, value}});
}

// ---- properties

ProductColorModel* MSSettingManager::productColorModel() const
{
    return m_productColorModel.data();
}

void MSSettingManager::setDeviceName(const QString& value)
{
    assign(m_deviceName, value, &MSSettingManager::deviceNameChanged);
}

void MSSettingManager::setConnectType(const QString& value)
{
    assign(m_connectType, value, &MSSettingManager::connectTypeChanged);
}

void MSSettingManager::setSleepTime(int value)
{
    assign(m_sleepTime, value, &MSSettingManager::sleepTimeChanged);
}

void MSSettingManager::setCurFWVersion(const QString& value)
{
    assign(m_curFWVersion, value, &MSSettingManager::curFWVersionChanged);
}

void MSSettingManager::setCurTransFWVersion(const QString& value)
{
    assign(m_curTransFWVersion, value, &MSSettingManager::curTransparentVersionChanged);
}

void MSSettingManager::setCurDongleVersion(const QString& value)
{
    assign(m_curDongleVersion, value, &MSSettingManager::curDongleVersionChanged);
}

void MSSettingManager::setCurDongleTransVersion(const QString& value)
{
    assign(m_curDongleTransVersion, value, &MSSettingManager::curDongleTransVersionChanged);
}

void MSSettingManager::setLastFWVersion(const QString& value)
{
    assign(m_lastFWVersion, value, &MSSettingManager::lastFWVersionChanged);
}

void MSSettingManager::setLastDongleVersion(const QString& value)
{
    assign(m_lastDongleVersion, value, &MSSettingManager::lastDongleVersionChanged);
}

void MSSettingManager::setIsWired(bool value)
{
    assign(m_isWired, value, &MSSettingManager::isWiredChanged);
}

void MSSettingManager::setLowBatteryWarn(int value)
{
    assign(m_lowBatteryWarn, value, &MSSettingManager::lowBatteryWarnChanged);
}

void MSSettingManager::setNoVisibleLW(bool value)
{
    assign(m_noVisibleLW, value, &MSSettingManager::noVisibleLWChanged);
}

void MSSettingManager::setChipType(int value)
{
    assign(m_chipType, value, &MSSettingManager::chipTypeChanged);
}

void MSSettingManager::setPermission(bool value)
{
    assign(m_permission, value, &MSSettingManager::permissionChanged);
}
