#include "STSettingManager.h"

#include "BaseDevice.h"
#include "DeviceProfile.h"
#include "DeviceRecordSource.h"
#include "Edition.h"
#include "LanguageManager.h"
#include "MQuickView.h"
#include "PageManagerTable.h"
#include "PromptManager.h"
#include "ReadDataHandler.h"
#include "SettingsStore.h"
#include "UpdateManager.h"

#include <QDebug>
#include <QJsonObject>

namespace {

// The headsets with a settings page of their own.
bool hasOwnHeadsetSettings(const QString& deviceName)
{
    return deviceName == QLatin1String("TZ4") || deviceName == QLatin1String("TZ6");
}

// The channel read answers this when the station keeps its band in the radio address.
constexpr int ChannelInAddress = 255;

} // namespace

STSettingManager::STSettingManager(QQuickView* window, DeviceRecordSource* deviceHandler, BaseDevice* device,
                                   PromptManager* promptManager, LanguageManager* languageManager, QObject* parent)
    : QObject(parent)
    , m_window(window)
    , m_deviceHandler(deviceHandler)
    , m_device(device)
    , m_prompt(promptManager)
    , m_language(languageManager)
{
    m_productColorModel = new ProductColorModel(this);
    m_flow = new FirmwareUpdateFlow(deviceHandler, this);
    m_flow->setSettingsFrom(window);
    m_updateManager = m_flow->service();
    connect(m_flow, &FirmwareUpdateFlow::progress, this, [this](int percent) {
        m_progress = percent;
        emit progressNum(percent);
    });
    connect(m_flow, &FirmwareUpdateFlow::failed, this, [this](int code, const QString& reason) {
        qDebug().noquote() << "station firmware update stopped:" << code << reason;
        failUpdate();
    });
    connect(m_flow, &FirmwareUpdateFlow::finished, this, &STSettingManager::updateFinished);

    // A write's refusal is told through the window's prompts, also when its
    // answer comes after the page has gone.
    m_writes.tellFailuresWith([prompt = m_prompt](const QString& failure) {
        if (prompt)
            prompt->showPrompt(QStringLiteral("error"), failure, PromptMs);
    });
    loadDeviceInfo();
    loadProductColors();
    if (m_device)
        setNoVisibleLW(!m_deviceName.contains(QLatin1String("LW")) && !m_deviceName.contains(QLatin1String("RQM")));
}

STSettingManager::~STSettingManager() = default;

PageManagerRow STSettingManager::pageManagerRow()
{
    PageManagerRow row;
    row.contextName = QStringLiteral("st_setting_manager");
    row.deviceTypes = {3, 4, 5, 6};
    row.acceptsModel = [](const QString& deviceName) { return !hasOwnHeadsetSettings(deviceName); };
    row.create = [](const PageManagerContext& context) -> QObject* {
        return new STSettingManager(context.view, context.handler, context.device, context.prompt, context.language,
                                    nullptr);
    };
    row.wire = [](QObject* manager, QObject* reader) {
        auto* settings = qobject_cast<STSettingManager*>(manager);
        auto* worker = qobject_cast<ReadDataHandler*>(reader);
        if (!settings || !worker)
            return;
        settings->setWorker(worker);
        QObject::connect(settings, &STSettingManager::emitGetStSetInfoList, worker,
                         &ReadDataHandler::setReadStSetInfoList);
        QObject::connect(worker, &ReadDataHandler::emitStSetInfoListChanged, settings, &STSettingManager::onStSetInfo);
    };
    return row;
}

QString STSettingManager::dongleFolderFor(int chipType, const QString& deviceName, const QString& dongleChipId)
{
    switch (chipType) {
    case 0:
        return QStringLiteral("Dongle_Realtek_mouse");
    case 2:
        return QStringLiteral("Dongle_Telink");
    case 3:
        return QStringLiteral("Dongle_NordicH20");
    case 4:
        return QStringLiteral("Dongle_NearLink");
    case 6: {
        QString name;
        if (dongleChipId != QLatin1String("0"))
            name = QStringLiteral("Dongle_NordicL") + dongleChipId;
        if (deviceName.contains(QLatin1String("RQM")))
            name = QStringLiteral("Dongle_RQPR6");
        return name;
    }
    case 7:
        return QStringLiteral("Dongle_Telink82");
    case 8:
        return QStringLiteral("Dongle_CH585");
    case 9:
        return QStringLiteral("Dongle_Nordic52");
    case 10:
        return QStringLiteral("Dongle_NearLink21E");
    default:
        return QString();
    }
}

void STSettingManager::loadDeviceInfo()
{
    if (!m_device)
        return;
    const QVariantMap info = m_device->getDeviceInfo();
    QString name = info.value(QStringLiteral("OldName")).toString();
    if (name.isEmpty())
        name = info.value(QStringLiteral("DeviceName")).toString();
    setChipType(info.value(QStringLiteral("m_chipType"), info.value(QStringLiteral("ChipType"))).toInt());
    m_deviceRealName = info.value(QStringLiteral("DeviceRealName")).toString();
    setDeviceName(name);
    setConnectType(info.value(QStringLiteral("ConnectType")).toString());
    m_chipType = info.value(QStringLiteral("ChipType")).toInt();
    m_donglePackageName = dongleFolderFor(m_chipType, m_deviceName, m_curDongleChipID);
    setIsWired(m_connectType == QLatin1String("wired") || m_connectType == QLatin1String("ble"));
}

void STSettingManager::loadProductColors()
{
    QJsonObject profile;
    if (!DeviceProfile::load(m_deviceName, &profile)) {
        qDebug().noquote() << "STSettingManager::loadProductColorTypeConfig(): Failed.";
        return;
    }
    m_productColorModel->setColorsFromProfile(profile);
    emit productColorModelChanged();
}

bool STSettingManager::mayChangeChannel() const
{
    auto* window = qobject_cast<MQuickView*>(m_window);
    const int permission = window ? window->permission() : 0;
    return Edition::isCybercafe() && (permission == 1 || permission == 2);
}

void STSettingManager::setWorker(ReadDataHandler* worker)
{
    m_worker = worker;
    m_writes.setWorker(worker);
}

void STSettingManager::loadInfo(int pageIndex)
{
    Q_UNUSED(pageIndex)
    auto* window = qobject_cast<MQuickView*>(m_window);
    if (SettingsStore* settings = window ? window->configEngine() : nullptr)
        setProdColorType(settings->getValue(prodColorKey(), true).toInt());
    m_logState = -1;
    if (mayChangeChannel() && !m_hasFrequencyBand)
        setHasFrequencyBand(true);
    emit emitGetStSetInfoList();
}

void STSettingManager::onStSetInfo(QVariantMap retMap)
{
    setIsHaveScreen(retMap.value(QStringLiteral("isHaveScreen")).toBool());
    setIsRestore(retMap.value(QStringLiteral("isBootloader")).toBool());
    setCurChipID(retMap.value(QStringLiteral("CurChipID")).toString());
    setScreenLight(retMap.value(QStringLiteral("screenLight")).toInt());
    setCurFWVersion(retMap.value(QStringLiteral("CurFWVersion")).toString());
    if (m_chipType == 6 || m_chipType == 11) {
        setCurTransFWVersion(retMap.value(QStringLiteral("CurTransparentVersion")).toString());
        setCurScreenVersion(retMap.value(QStringLiteral("curScreenVersion")).toString());
    }
    if (mayChangeChannel())
        readChannel();
}

void STSettingManager::readChannel()
{
    if (!m_device)
        return;
    ReadDataHandler::runExchangeOn(
        m_worker, m_device, this,
        [](BaseDevice* device) -> QVariant {
            int channel = device->getDgChannel();
            if (channel == ChannelInAddress)
                channel = (uint(device->getDgRFAddress()) >> 12) & 7;
            return channel;
        },
        [this](const QVariant& answer) { showChannel(answer); });
}

void STSettingManager::showChannel(const QVariant& answer)
{
    // Not asked (the station no longer the current device): nothing to show.
    if (!answer.isValid())
        return;
    int channel = answer.toInt();
    if (channel < 0 || channel > 7) {
        showPrompt(QStringLiteral("error"), tr("Failed to read frequency band"));
        channel = 0;
    }
    setChannel(channel);
}

QString STSettingManager::prodColorKey() const
{
    return m_deviceName + QStringLiteral("_prodColorType");
}

void STSettingManager::writeProdColorType(int newColorType)
{
    auto* window = qobject_cast<MQuickView*>(m_window);
    if (SettingsStore* settings = window ? window->configEngine() : nullptr)
        settings->setValue(prodColorKey(), newColorType);
    setProdColorType(newColorType);
}

void STSettingManager::writeChannel(int channel)
{
    if (!m_device)
        return;
    // The band is the café operator's: the panel offers it only with the
    // permission, and a call from elsewhere is refused the same way.
    if (!mayChangeChannel()) {
        qDebug().noquote() << "radio band not written, the account has no permission for" << m_deviceName;
        return;
    }
    if (m_writes.waits([this, channel] { writeChannel(channel); }))
        return;
    m_writes.write(
        m_device, [channel](BaseDevice* device) { return device->setDgChannel(uchar(channel & 0xFF)); },
        [this, channel](bool written) {
            if (written)
                setChannel(channel);
        },
        tr("Failed to write frequency band"));
}

bool STSettingManager::writeScreenLight(int value)
{
    if (!m_device)
        return false;
    if (m_writes.waits([this, value] { writeScreenLight(value); }))
        return true;
    return m_writes.write(m_device, [value](BaseDevice* device) { return device->setScreenLight(value); },
                          [this, value](bool written) {
                              if (written) {
                                  setScreenLight(value);
                                  return;
                              }
                              // The slider already stands where the user let it
                              // go: told again, it returns to the brightness the
                              // screen kept.
                              emit screenLightChanged();
                          },
                          tr("Fail to set screen light"));
}

bool STSettingManager::resetToDeviceDefaults()
{
    if (!m_device)
        return false;
    if (m_writes.waits([this] { resetToDeviceDefaults(); }))
        return true;
    return m_writes.write(m_device, [](BaseDevice* device) { return device->resStationDefaultSet(); },
                          [this](bool done) {
                              if (done)
                                  showPrompt(QStringLiteral("success"), tr("Factory reset successful"));
                          },
                          tr("Factory reset failed"));
}

void STSettingManager::showPrompt(const QString& state, const QString& text)
{
    if (m_prompt)
        m_prompt->showPrompt(state, text, PromptMs);
}

// ---- properties

ProductColorModel* STSettingManager::productColorModel() const
{
    return m_productColorModel;
}
void STSettingManager::setDeviceName(const QString& v) { assign(m_deviceName, v, &STSettingManager::deviceNameChanged); }
void STSettingManager::setConnectType(const QString& v) { assign(m_connectType, v, &STSettingManager::connectTypeChanged); }
void STSettingManager::setCurFWVersion(const QString& v) { assign(m_curFWVersion, v, &STSettingManager::curFWVersionChanged); }
void STSettingManager::setCurTransFWVersion(const QString& v)
{
    assign(m_curTransFWVersion, v, &STSettingManager::curTransparentVersionChanged);
}
void STSettingManager::setCurDongleVersion(const QString& v)
{
    assign(m_curDongleVersion, v, &STSettingManager::curDongleVersionChanged);
}
void STSettingManager::setCurDongleTransVersion(const QString& v)
{
    assign(m_curDongleTransVersion, v, &STSettingManager::curDongleTransVersionChanged);
}
void STSettingManager::setCurScreenVersion(const QString& v)
{
    assign(m_curScreenVersion, v, &STSettingManager::curScreenVersionChanged);
}
void STSettingManager::setLastFWVersion(const QString& v) { assign(m_lastFWVersion, v, &STSettingManager::lastFWVersionChanged); }
void STSettingManager::setLastDongleVersion(const QString& v)
{
    assign(m_lastDongleVersion, v, &STSettingManager::lastDongleVersionChanged);
}
void STSettingManager::setNoVisibleLW(bool v) { assign(m_noVisibleLW, v, &STSettingManager::noVisibleLWChanged); }
void STSettingManager::setIsRestore(bool v) { assign(m_isRestore, v, &STSettingManager::isNeedRestoreChanged); }
void STSettingManager::setIsHaveScreen(bool v) { assign(m_isHaveScreen, v, &STSettingManager::isDeviceHaveScreenChanged); }
void STSettingManager::setIsWired(bool v) { assign(m_isWired, v, &STSettingManager::isWiredChanged); }
void STSettingManager::setChipType(int v) { assign(m_chipType, v, &STSettingManager::chipTypeChanged); }
void STSettingManager::setCurChipID(const QString& v) { assign(m_curChipID, v, &STSettingManager::curChipIDChanged); }
void STSettingManager::setCurDongleChipID(const QString& v)
{
    assign(m_curDongleChipID, v, &STSettingManager::curDongleChipIDChanged);
}
void STSettingManager::setProdColorType(int v) { assign(m_prodColorType, v, &STSettingManager::prodColorTypeChanged); }
void STSettingManager::setScreenLight(int v) { assign(m_screenLight, v, &STSettingManager::screenLightChanged); }
void STSettingManager::setHasFrequencyBand(bool v)
{
    assign(m_hasFrequencyBand, v, &STSettingManager::hasFrequencyBandChanged);
}
void STSettingManager::setChannel(int v) { assign(m_channel, v, &STSettingManager::channelChanged); }
