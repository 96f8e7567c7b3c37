/*
 * Backs the keyboard settings page: it holds the shown values as properties, asks a reader object
 * for the current ones and writes changes to the device. loadInfo starts a read by signal, and
 * onKBSetInfo takes in the answer. Writes go through m_writes, and a value reaches its property
 * and the saved configuration only after the device accepted it. m_writesDuringRead links the two
 * paths: it is told of reads and successful writes, and decides whether an answer may still set
 * the sleep time or the report rate.
 */
#include "KBSetManager.h"

#include "BaseDevice.h"
#include "ConfigManager.h"
#include "DeviceProfile.h"
#include "DeviceRecordSource.h"
#include "Edition.h"
#include "LanguageManager.h"
#include "MQuickView.h"
#include "PageManagerTable.h"
#include "PointerCenter.h"
#include "ProductColorModel.h"
#include "PromptManager.h"
#include "ReadDataHandler.h"
#include "SettingsStore.h"
#include "UpdateManager.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonObject>

namespace {
// Has to equal the context name in the translation files; under any other name translate() finds
// nothing and returns the source text.
constexpr const char* KBSetTrContext = "KBSetManager";

QString tr2(const char* text)
{
    return QCoreApplication::translate(KBSetTrContext, text);
}

// Maps the chip code to a folder name; a code without a case gives an empty string.
QString dongleFolderForChip(int wirelessChipType)
{
    switch (wirelessChipType) {
    case 0:
        return QStringLiteral("Dongle_Realtek");
    case 2:
        return QStringLiteral("Dongle_Telink");
    case 9:
        return QStringLiteral("Dongle_Nordic52");
    case 11:
        return QStringLiteral("Dongle_NordicL5");
    default:
        return QString();
    }
}
} // namespace

KBSetManager::KBSetManager(QQuickView* view, DeviceRecordSource* deviceHandler, BaseDevice* device,
                           PromptManager* promptManager, LanguageManager* languageManager, QObject* parent)
    : QObject(parent)
    , m_view(view)
    , m_deviceHandler(deviceHandler)
    , m_device(device)
    , m_prompt(promptManager)
    , m_language(languageManager)
{
    m_productColorModel = new ProductColorModel(this);
    m_flow = new FirmwareUpdateFlow(deviceHandler, this);
    m_flow->setSettingsFrom(view);
    m_updateManager = m_flow->service();
    connect(m_flow, &FirmwareUpdateFlow::progress, this, &KBSetManager::progressNum);
    connect(m_flow, &FirmwareUpdateFlow::failed, this, [this](int code, const QString& reason) {
        qDebug().noquote() << "keyboard firmware update stopped:" << code << reason;
        stopUpdate();
    });
    connect(m_flow, &FirmwareUpdateFlow::finished, this, &KBSetManager::updateFinished);
    // Stands until onKBSetInfo or setUsbRp supplies a rate.
    setUsbReport(-1);
    // Has to come before the colours are loaded, because it sets m_deviceName, by which
    // loadProductColorTypeConfig finds the profile.
    readDeviceInfo();
    loadProductColorTypeConfig();
}

KBSetManager::~KBSetManager() = default;

PageManagerRow KBSetManager::pageManagerRow()
{
    PageManagerRow row;
    row.contextName = QStringLiteral("kb_set_manager");
    row.deviceTypes = {0};
    row.create = [](const PageManagerContext& context) -> QObject* {
        return new KBSetManager(context.view, context.handler, context.device, context.prompt, context.language,
                                nullptr);
    };
    // Connects both directions: the request signal to the reader and the reader's answer back to
    // onKBSetInfo. If either object is of another type nothing is connected, and a request from
    // loadInfo then goes unanswered.
    row.wire = [](QObject* manager, QObject* reader) {
        auto* settings = qobject_cast<KBSetManager*>(manager);
        auto* worker = qobject_cast<ReadDataHandler*>(reader);
        if (!settings || !worker)
            return;
        settings->setWorker(worker);
        connect(settings, &KBSetManager::emitGetKBSetInfoList, worker, &ReadDataHandler::setReadKBSetInfoList);
        connect(worker, &ReadDataHandler::emitKBSetInfoListChanged, settings, &KBSetManager::onKBSetInfo);
    };
    return row;
}

// ---------------------------------------------------------------------------
// Properties

#define KB_ON_CHANGE(member, value, signal) \
    if (member == value)                    \
        return;                             \
    member = value;                         \
    emit signal()

// In these setters the macro's `return` leaves the setter itself, so an equal value neither
// assigns nor emits. The member is assigned before the signal, so a handler that reads the
// property sees the new value.
void KBSetManager::setSleepTime(int value) { KB_ON_CHANGE(m_sleepTime, value, sleepTimeChanged); }
void KBSetManager::setCurFWVersion(const QString& value) { KB_ON_CHANGE(m_curFWVersion, value, curFWVersionChanged); }
void KBSetManager::setCurTransFWVersion(const QString& value)
{
    KB_ON_CHANGE(m_curTransFWVersion, value, curTransparentVersionChanged);
}
void KBSetManager::setCurDongleVersion(const QString& value)
{
    KB_ON_CHANGE(m_curDongleVersion, value, curDongleVersionChanged);
}
void KBSetManager::setCurDongleTransVersion(const QString& value)
{
    KB_ON_CHANGE(m_curDongleTransVersion, value, curDongleTransVersionChanged);
}
void KBSetManager::setLastFWVersion(const QString& value) { KB_ON_CHANGE(m_lastFWVersion, value, lastFWVersionChanged); }
void KBSetManager::setLastDongleVersion(const QString& value)
{
    KB_ON_CHANGE(m_lastDongleVersion, value, lastDongleVersionChanged);
}
void KBSetManager::setIsWired(bool value) { KB_ON_CHANGE(m_isWired, value, isWiredChanged); }
void KBSetManager::setProdColorType(int value) { KB_ON_CHANGE(m_prodColorType, value, prodColorTypeChanged); }
void KBSetManager::setDeviceName(const QString& value) { KB_ON_CHANGE(m_deviceName, value, deviceNameChanged); }
void KBSetManager::setUsbReport(int value) { KB_ON_CHANGE(m_usbReport, value, usbReportChanged); }

#undef KB_ON_CHANGE

void KBSetManager::prompt(const QString& state, const QString& text) const
{
    if (m_prompt)
        m_prompt->showPrompt(state, text, PromptMs);
}

// ---------------------------------------------------------------------------
// Device information and product colours

void KBSetManager::readDeviceInfo()
{
    // Without a device the name, the chip types and the folder keep their initial values.
    if (!m_device)
        return;
    const QVariantMap info = m_device->getDeviceInfo();
    setDeviceName(info.value(QStringLiteral("DeviceName")).toString());
    m_connectType = info.value(QStringLiteral("ConnectType")).toString();
    m_chipType = info.value(QStringLiteral("ChipType")).toInt();
    // An absent entry reads as 0, which is one of the codes dongleFolderForChip knows, not its
    // default case.
    m_wirelessChipType = info.value(QStringLiteral("WirelessChipType")).toInt();
    m_dongleFolder = dongleFolderForChip(m_wirelessChipType);
    // Only the exact text "wired" counts; anything else, an absent entry included, is treated as
    // wireless. setUsbRp picks the connection from this flag.
    setIsWired(m_connectType == QLatin1String("wired"));
}

void KBSetManager::loadProductColorTypeConfig()
{
    QJsonObject profile;
    // On failure the colour model stays as it is and no change is announced.
    if (!DeviceProfile::load(m_deviceName, &profile)) {
        qDebug().noquote() << "KBSetManager::loadProductColorTypeConfig(): Failed.";
        return;
    }
    m_productColorModel->setColorsFromProfile(profile);
    emit productColorModelChanged();
}

QString KBSetManager::prodColorKey() const
{
    // One entry per device name: "K1" would be stored under "K1_prodColorType". Changing the
    // suffix would orphan the colours already saved.
    return m_deviceName + QStringLiteral("_prodColorType");
}

void KBSetManager::loadProdColorType()
{
    auto* window = qobject_cast<MQuickView*>(m_view);
    // The settings store is reached through the window. If the view is null or not an MQuickView,
    // the current colour stays.
    SettingsStore* settings = window ? window->configEngine() : nullptr;
    if (settings)
        setProdColorType(settings->getValue(prodColorKey(), true).toInt());
}

void KBSetManager::writeProdColorType(int newColorType)
{
    auto* window = qobject_cast<MQuickView*>(m_view);
    // Stored before the property changes, so a handler of prodColorTypeChanged already finds the
    // new value in the store. Without a store the choice still applies, but only in memory.
    if (SettingsStore* settings = window ? window->configEngine() : nullptr)
        settings->setValue(prodColorKey(), newColorType);
    setProdColorType(newColorType);
}

// ---------------------------------------------------------------------------
// Page

void KBSetManager::loadInfo(int pageIndex)
{
    Q_UNUSED(pageIndex)
    m_logDownload = -1;
    loadProdColorType();
    if (m_device) {
        // Registered before the request goes out, so that the read is known even if the answer
        // arrives during the emit.
        m_writesDuringRead.readAsked();
        emit emitGetKBSetInfoList();
    }
}

// Entries missing from the map read as an empty text or 0. The order matters for the two writable
// values: takes() has to be asked for both before answered() closes the read.
void KBSetManager::onKBSetInfo(QVariantMap retMap)
{
    const QString version = retMap.value(QStringLiteral("CurFWVersion")).toString();
    setCurFWVersion(version);
    const QString transparent = retMap.value(QStringLiteral("CurTransparentVersion")).toString();
    // An empty answer keeps the version already shown, unlike the other version fields, which are
    // overwritten even with an empty text.
    if (!transparent.isEmpty())
        setCurTransFWVersion(transparent);
    m_lightMCUPid = retMap.value(QStringLiteral("LightMCUPid")).toString();
    setCurDongleVersion(retMap.value(QStringLiteral("CurDongleVersion")).toString());
    setCurDongleTransVersion(retMap.value(QStringLiteral("CurDongleTransVersion")).toString());
    // A rate written while the read was under way is newer than the answer, which must not bring
    // the old one back. The sleep time below is handled the same way.
    if (m_writesDuringRead.takes(&m_usbReport))
        setUsbReport(retMap.value(QStringLiteral("UsbReport")).toInt());
    if (m_writesDuringRead.takes(&m_sleepTime))
        setSleepTime(retMap.value(QStringLiteral("SleepTime")).toInt());
    m_writesDuringRead.answered();
    // All three conditions have to hold, with the version compared as exact text; otherwise the
    // folder already chosen stays.
    if (m_chipType == 2 && version == QLatin1String("V0.0.4") && m_deviceName == QLatin1String("Y700diy-98"))
        m_dongleFolder = QStringLiteral("Dongle_Telink_LRV");
}

void KBSetManager::setWorker(ReadDataHandler* worker)
{
    m_writes.setWorker(worker);
}

// True means only that the write was handed on or postponed, not that the keyboard took the value;
// the outcome arrives in the second function given to write(). False is returned at once when
// there is no device.
bool KBSetManager::writeSleepTime(int value)
{
    if (!m_device)
        return false;
    // When the write has to wait, the whole call is repeated later with the same value, and its
    // checks run again.
    if (m_writes.waits([this, value] { writeSleepTime(value); }))
        return true;
    // The device function captures just the value and touches no member of this object;
    // properties, prompts and configuration are left to the result function.
    return m_writes.write(m_device, [value](BaseDevice* device) { return device->setSleepTime(value); },
                   [this, value](bool written) {
                       // After a refusal neither the property nor the saved configuration changes,
                       // so both still show the last accepted time.
                       if (!written) {
                           prompt(QStringLiteral("error"), tr2("Fail to set wireless sleep time"));
                           return;
                       }
                       if (ConfigManager* config = PointerCenter::getInstance()->getConfigManager())
                           config->saveConfig(QStringLiteral("sleepTime"), {{QStringLiteral("sleepTime"), value}});
                       // Noted before the property is set, so that the answer to a read already
                       // under way does not replace the new value.
                       m_writesDuringRead.written(&m_sleepTime);
                       setSleepTime(value);
                   });
}

bool KBSetManager::setUsbRp(int value)
{
    if (!m_device)
        return false;
    if (m_writes.waits([this, value] { setUsbRp(value); }))
        return true;
    // Settled before the write is handed on, so a later change of m_isWired does not affect it: 0
    // for a wired keyboard, 1 for any other.
    const int connection = m_isWired ? 0 : 1;
    return m_writes.write(m_device, [connection, value](BaseDevice* device) { return device->setReturnRate(connection, value); },
                   [this, value](bool written) {
                       // A refused rate leaves the shown rate as it was: the
                       // keyboard still runs at it.
                       if (!written)
                           return;
                       m_writesDuringRead.written(&m_usbReport);
                       setUsbReport(value);
                       if (ConfigManager* config = PointerCenter::getInstance()->getConfigManager())
                           config->saveConfig(QStringLiteral("returnRate"), {{QStringLiteral("returnRate"), value}});
                   });
}

// Calls the device directly instead of going through m_writes, so its result is known on return.
// The properties are not touched here; the next read started by loadInfo renews them.
bool KBSetManager::resetToDeviceDefaults()
{
    if (!m_device)
        return false;
    if (!m_device->resDefaultSet()) {
        prompt(QStringLiteral("error"), tr2("Factory reset failed"));
        return false;
    }
    // Comes after the device has accepted the reset, so a failed one leaves the saved
    // configuration in place. Other editions keep that directory even on success.
    if (Edition::isCybercafe())
        ConfigManager::removeDeviceConfigDir();
    prompt(QStringLiteral("success"), tr2("Factory reset successful"));
    return true;
}

void KBSetManager::noUpdatingPop()
{
    // Only announces the title and text, translated at the time of the call; showing them is up to
    // whoever handles the signal.
    emit noUpdatingPopOpened(tr2("prompt"), tr2("H83 and H67 firmware updates are currently not supported on MAC"));
}
