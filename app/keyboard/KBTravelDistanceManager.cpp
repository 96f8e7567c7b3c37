// KBTravelDistanceManager: travel, rapid trigger and dead zone of the key items,
// the global configurations of café-series boards, and the row that puts the
// manager into the program.

#include "KBTravelDistanceManager.h"
#include "LatestAnswer.h"

#include "BaseDevice.h"
#include "ClockTimer.h"
#include "ConfigManager.h"
#include "DeviceRequestQueue.h"
#include "KBServiceManager.h"
#include "PageManagerTable.h"
#include "PointerCenter.h"
#include "ProfileWriteBatch.h"
#include "PromptManager.h"
#include "ReadDataHandler.h"
#include "VariantMaps.h"

#include <QCoreApplication>
#include <QDebug>
#include <QQuickItem>

#include <cmath>

using namespace VariantMaps;

namespace {
// Keeps the travel, sensitivity, rapid trigger and dead zone values of the page in step with the
// key items, the keyboard and the profile. Entering travel mode requests the keyboard's values;
// the answers fill properties on the key items, and a click on a key copies that item's values to
// the page. A setter first picks its path, one of the global configurations or the selected keys,
// skips values already held, and sends the write through m_writes. Items and profile change only
// after the keyboard has accepted it, while a refusal makes the page show the old value again.
// Answers come later, so selected items are held by guarded pointers and may be gone by then.
constexpr const char* TravelDistanceTrContext = "KBTravelDistanceManager";
const QString CafeSeries = QStringLiteral("Cybercafe");

// Key items keep their switch as text. Empty text, "0" and "false" mean off, and other text, such
// as "1" or "true", means on.
bool textToBool(const QString& text)
{
    return !(text.isEmpty() || text == QLatin1String("0") || text == QLatin1String("false"));
}
} // namespace

KBTravelDistanceManager::KBTravelDistanceManager(KBServiceManager* service, BaseDevice* device,
                                                 PromptManager* prompts, QObject* parent)
    : QObject(parent)
    , m_service(service)
    , m_device(device)
    , m_prompts(prompts)
{
    // The series is looked up once, so the service must already know it here; without a service
    // the board counts as an ordinary one.
    m_cafe = service && service->productSeries() == CafeSeries;
    emit actuationSensitivityChanged();
    emit resetSensitivityChanged();
    emit travelChanged();
    emit minimumSensitivityChanged();
    emit maximumSensitivityChanged();
    emit pressKeyLevelChanged();
    emit conRTriggerSwitchChanged();
    emit limitingTriggerSwitchChanged();
    emit deadZoneChanged();
    emit isCalibrationChanged();
    emit globalRTConfigIDChanged();
    emit symmetricChanged();
    if (device) {
        connect(device, &BaseDevice::emitRTChange, this, &KBTravelDistanceManager::onEmitRTChange,
                Qt::UniqueConnection);
    }
    // One timer serves both kinds of switch: onSetGlobalRTConfigID() and onEmitRTChange() start
    // it, and readSwitchedConfig() then reads whatever configuration is current.
    m_switchTimer = new ClockTimer(this);
    m_switchTimer->setSingleShot(true);
    m_switchTimer->setInterval(ConfigSwitchPauseMs);
    connect(m_switchTimer, &ClockTimer::timeout, this, &KBTravelDistanceManager::readSwitchedConfig);
}

PageManagerRow KBTravelDistanceManager::pageManagerRow()
{
    PageManagerRow row;
    row.contextName = QStringLiteral("kb_travelDistance_manager");
    row.deviceTypes = {0};
    row.create = [](const PageManagerContext& context) -> QObject* {
        // The service manager must come earlier in the table than this row. If it is absent or of
        // another type the pointer is null, and the methods here check for that.
        auto* keyboardView = context.earlier
                                 ? qobject_cast<KBServiceManager*>(context.earlier(QStringLiteral("kb_service_manager")))
                                 : nullptr;
        // Created without a parent, so ownership lies with the caller of create.
        return new KBTravelDistanceManager(keyboardView, context.device, context.prompt, nullptr);
    };
    row.wire = [](QObject* manager, QObject* reader) {
        auto* travel = qobject_cast<KBTravelDistanceManager*>(manager);
        auto* worker = qobject_cast<ReadDataHandler*>(reader);
        // Both casts have to succeed before anything is connected; a wrong pair leaves the manager
        // without a worker.
        if (!travel || !worker)
            return;
        using M = KBTravelDistanceManager;
        travel->setWorker(worker);
        // The page's read chain goes on only while the user stays on the page.
        using R = ReadDataHandler;
        const auto kinds = {int(R::ReadTriggerInfoList), int(R::ReadWASDShake), int(R::ReadGlobalRTConfigID),
                            int(R::SetGlobalRTConfigID)};
        connect(travel, &M::emitGetTriggerInfoList, worker, &ReadDataHandler::setReadTriggerInfoList);
        connectLatestAnswer(worker, &ReadDataHandler::emitTriggerInfoListChanged, kinds, travel, &M::onTriggerInfoList);
        connect(travel, &M::emitInDemoMode, worker, &ReadDataHandler::setInDemoMode);
        connect(travel, &M::emitExitDemoMode, worker, &ReadDataHandler::setExitDemoMode);
        connect(travel, &M::emitSetWASDShake, worker, &ReadDataHandler::setWASDShake);
        connect(travel, &M::emitGetWasdShake, worker, &ReadDataHandler::setReadWASDShake);
        connectLatestAnswer(worker, &ReadDataHandler::emitWASDShakeChanged, kinds, travel, &M::onGetWasdShake);
        connect(travel, &M::emitGetGlobalRTConfigID, worker, &ReadDataHandler::setReadGlobalRTConfigID);
        connectLatestAnswer(worker, &ReadDataHandler::emitGetGlobalRTConfigID, kinds, travel, &M::onGetGlobalRTConfigID);
        connect(travel, &M::emitSetGlobalRTConfigID, worker, &ReadDataHandler::setGlobalRTConfigID);
        connect(worker, &ReadDataHandler::emitSetGlobalRTConfigID, travel, &M::onSetGlobalRTConfigID);
    };
    return row;
}

// ---------------------------------------------------------------------------
// Properties

void KBTravelDistanceManager::setActuationSensitivity(int value)
{
    m_actuationSensitivity = value;
    // The requested value follows the shown one, so setLimitingSwitch() starts from what the page
    // shows now and not from an older slider position.
    m_requestedPress = value;
    emit actuationSensitivityChanged();
}

void KBTravelDistanceManager::setResetSensitivity(int value)
{
    m_resetSensitivity = value;
    m_requestedRelease = value;
    emit resetSensitivityChanged();
}

// The return leaves the whole setter, not just the macro. In setPhysicalTravel() an unchanged
// travel therefore skips the new calculation of the dead level as well.
#define KB_ON_CHANGE(member, value, signal) \
    if (member == value)                    \
        return;                             \
    member = value;                         \
    emit signal()

void KBTravelDistanceManager::setTravel(int value) { KB_ON_CHANGE(m_travel, value, travelChanged); }
void KBTravelDistanceManager::setMinimumSensitivity(double value)
{
    KB_ON_CHANGE(m_minimumSensitivity, value, minimumSensitivityChanged);
}
void KBTravelDistanceManager::setMaximumSensitivity(int value)
{
    KB_ON_CHANGE(m_maximumSensitivity, value, maximumSensitivityChanged);
}
void KBTravelDistanceManager::setPressKeyLevel(int value) { KB_ON_CHANGE(m_pressKeyLevel, value, pressKeyLevelChanged); }
void KBTravelDistanceManager::setConRTriggerSwitch(bool value)
{
    KB_ON_CHANGE(m_conRTriggerSwitch, value, conRTriggerSwitchChanged);
}
void KBTravelDistanceManager::setLimitingTriggerSwitch(bool value)
{
    // Stored and signalled even when equal, unlike the setters built on the macro, so each call of
    // setLimitFlag() reaches the page.
    m_limitingTriggerSwitch = value;
    emit limitingTriggerSwitchChanged();
}
void KBTravelDistanceManager::setTtTravel(int value) { KB_ON_CHANGE(m_ttTravel, value, ttTravelChanged); }
void KBTravelDistanceManager::setDeadLevel(int value) { KB_ON_CHANGE(m_deadLevel, value, deadLevelChanged); }
void KBTravelDistanceManager::setPhysicalTravel(int value)
{
    KB_ON_CHANGE(m_physicalTravel, double(value), physicalTravelChanged);
    // A key clicked before the keyboard told its travel gets its level now.
    updateDeadLevel();
}
// Turns the dead zone into a level from 0 to 255 in proportion to the full travel. A dead zone of
// 10 on a travel of 400 gives 6.375, rounded to 6.
void KBTravelDistanceManager::updateDeadLevel()
{
    // Without a physical travel (its read failed) the level scale has no size.
    setDeadLevel(m_physicalTravel > 0 ? int(std::round(m_deadZone / m_physicalTravel * 255)) : 0);
}
void KBTravelDistanceManager::setIsCalibration(bool value) { KB_ON_CHANGE(m_isCalibration, value, isCalibrationChanged); }
void KBTravelDistanceManager::setWired(bool value) { KB_ON_CHANGE(m_wired, value, wiredChanged); }
void KBTravelDistanceManager::setAdapCalibration(bool value)
{
    KB_ON_CHANGE(m_adapCalibration, value, adapCalibrationChanged);
}
void KBTravelDistanceManager::setSymmetric(bool value) { KB_ON_CHANGE(m_symmetric, value, symmetricChanged); }

// A change clears the key selection, since keys picked under the old configuration should not
// receive writes meant for the new one. An equal id keeps the selection.
void KBTravelDistanceManager::setGlobalRTConfigID(int value)
{
    if (m_globalRTConfigID == value)
        return;
    m_globalRTConfigID = value;
    emit globalRTConfigIDChanged();
    if (m_service)
        m_service->clearSelection();
}

void KBTravelDistanceManager::setGlobalRT(int index, int value)
{
    // The array has three places, for the ids 0 to 2; another index, such as that of the custom
    // configuration, is ignored and not written past its end.
    if (index < 0 || index > 2 || m_globalRT[index] == value)
        return;
    m_globalRT[index] = value;
    if (index == 0)
        emit globalRT0Changed();
    else if (index == 1)
        emit globalRT1Changed();
    else
        emit globalRT2Changed();
}

#undef KB_ON_CHANGE

// ---------------------------------------------------------------------------
// Helpers

QString KBTravelDistanceManager::tr2(const char* text)
{
    // The context is named explicitly, so texts used in both source files of this class are looked
    // up under the same one.
    return QCoreApplication::translate(TravelDistanceTrContext, text);
}

void KBTravelDistanceManager::prompt(const QString& text) const
{
    if (m_prompts)
        m_prompts->showPrompt(QStringLiteral("error"), text, PromptMs);
}

// Items that have been destroyed are left out, so positions here need not match those in
// keyItems(). Code that pairs by index, such as onTriggerInfoList(), has to use the service's own
// list.
QList<QQuickItem*> KBTravelDistanceManager::items() const
{
    QList<QQuickItem*> list;
    if (!m_service)
        return list;
    for (const QPointer<QQuickItem>& item : m_service->keyItems()) {
        if (item)
            list << item.data();
    }
    return list;
}

// May be empty although the service still lists selected keys, namely when their items have been
// destroyed; it is also empty without a service.
QList<QQuickItem*> KBTravelDistanceManager::selection() const
{
    QList<QQuickItem*> list;
    if (!m_service)
        return list;
    for (const QPointer<QQuickItem>& item : m_service->selectedKeys()) {
        if (item)
            list << item.data();
    }
    return list;
}

// Made when a write is sent and opened again with existing() when its answer comes. The guarded
// pointers turn null if the page destroys an item in between.
QList<QPointer<QQuickItem>> KBTravelDistanceManager::held(const QList<QQuickItem*>& items)
{
    QList<QPointer<QQuickItem>> list;
    for (QQuickItem* item : items)
        list << item;
    return list;
}

// The counterpart of held(): drops the items destroyed since, so callers need no null test of
// their own.
QList<QQuickItem*> KBTravelDistanceManager::existing(const QList<QPointer<QQuickItem>>& items)
{
    QList<QQuickItem*> list;
    for (const QPointer<QQuickItem>& item : items) {
        if (item)
            list << item.data();
    }
    return list;
}

// Maps each item's ID to its layoutKey, read now as plain numbers, so that the write on the
// request worker does not have to touch a QML item. Two items with the same ID leave one entry,
// the later one.
QHash<int, int> KBTravelDistanceManager::keyTargets(const QList<QQuickItem*>& selected) const
{
    QHash<int, int> targets;
    for (QQuickItem* item : selected)
        targets.insert(item->property("ID").toInt(), item->property("layoutKey").toInt());
    return targets;
}

// Rounds down to a multiple of five, but only above 30: 47 becomes 45 and 33 becomes 30, while 28
// stays as it is.
int KBTravelDistanceManager::snapped(int travel)
{
    if (travel > 30 && travel % 5 != 0)
        return travel - travel % 5;
    return travel;
}

// Values are kept in hundredths, so 150 reads "1.50" and 7 reads "0.07".
QString KBTravelDistanceManager::caption(int value)
{
    return QString::number(value / 100.0, 'f', 2);
}

void KBTravelDistanceManager::setItemCaptions(QQuickItem* item, int press, int release, int travel)
{
    item->setProperty("pSensitivitytext", caption(press));
    item->setProperty("rSensitivitytext", caption(release));
    item->setProperty("traveltext", caption(travel));
}

// One side below 7 is enough: 6 and 20 set the flag, 7 and 7 do not. setLimitingSwitch() raises
// values to the same bound.
void KBTravelDistanceManager::setLimitFlag(int press, int release)
{
    setLimitingTriggerSwitch(press < 7 || release < 7);
}

void KBTravelDistanceManager::saveEntry(const QString& key, const QVariantMap& entry) const
{
    // Without a configuration manager nothing is stored and no error is shown, though the keyboard
    // has already taken the value.
    if (ConfigManager* config = PointerCenter::getInstance()->getConfigManager())
        config->saveConfig(key, entry);
}

void KBTravelDistanceManager::saveKeyEntries(const QString& key, const QList<QVariantMap>& entries) const
{
    // One entry per selected key, one write of the profile for all of them.
    const ProfileWriteBatch batch;
    for (const QVariantMap& entry : entries)
        saveEntry(key, entry);
}

// Decides where a setter writes. Ordinary boards always write per key, even if an id is set; café
// boards write to the configuration itself for ids 0 to 2 and per key for the custom one. With
// another id the setters log an error and write nothing.
KBTravelDistanceManager::Path KBTravelDistanceManager::writePath() const
{
    if (!m_cafe)
        return Path::PerKey;
    if (m_globalRTConfigID >= 0 && m_globalRTConfigID <= 2)
        return Path::Global;
    if (m_globalRTConfigID == CustomConfig)
        return Path::PerKey;
    return Path::Invalid;
}

void KBTravelDistanceManager::resetTravelDefaults()
{
    // The next setCRTSwitch() without a selected key stays quiet once, because after this reset
    // the page's switch can change with no key clicked.
    m_suppressNoKeyNotice = true;
    setTravel(30);
    // Café boards use coarser figures here: a minimum of 1.0 and sensitivities of 10, against 0.5
    // and 7 on the others.
    setMinimumSensitivity(m_cafe ? 1.0 : 0.5);
    const int sensitivity = m_cafe ? 10 : 7;
    setActuationSensitivity(sensitivity);
    setResetSensitivity(sensitivity);
    setMaximumSensitivity(MaxTravel);
    setPressKeyLevel(0);
    setConRTriggerSwitch(false);
    // The member is set directly, because setDeadZone() would send a write to the keyboard. This
    // method changes only what the page shows.
    if (m_deadZone != 10) {
        m_deadZone = 10;
        emit deadZoneChanged();
    }
    setLimitingTriggerSwitch(false);
    setSymmetric(true);
}

// Only the captions go. The numbers behind them, such as TTravel and PSensitivity, stay on the
// items, and getSelectedKeysInfo() still reads them.
void KBTravelDistanceManager::clearKeyCaptions()
{
    for (QQuickItem* item : items()) {
        item->setProperty("pSensitivitytext", QString());
        item->setProperty("rSensitivitytext", QString());
        item->setProperty("traveltext", QString());
    }
}

void KBTravelDistanceManager::setWorker(ReadDataHandler* worker)
{
    m_worker = worker;
    // The write chain needs the worker too, so this must run before the first setter sends
    // anything; pageManagerRow() does it ahead of its connections.
    m_writes.setWorker(worker);
}

void KBTravelDistanceManager::readPhysicalTravel()
{
    if (!m_device)
        return;
    // Read on the request worker: the window goes on while the keyboard answers.
    ReadDataHandler::runExchangeOn(
        m_worker, m_device, this, [](BaseDevice* device) { return QVariant(device->getSupportParaInfo()); },
        [this](const QVariant& answer) {
            const QVariantMap result = answer.toMap();
            // Code 0 means failure. The old travel is then kept, and updateDeadLevel() copes with
            // one that was never set.
            if (result.value(QStringLiteral("code")).toInt() != 0)
                setPhysicalTravel(
                    result.value(QStringLiteral("DataMap")).toMap().value(QStringLiteral("PhysicalTravel")).toInt());
            else
                prompt(tr2("Failed to get device parameters"));
        });
}

void KBTravelDistanceManager::readConnectType()
{
    if (!m_device)
        return;
    const QVariantMap info = m_device->getDeviceInfo();
    // judgeKey() uses this name to choose its threshold, so it has to be known before a
    // calibration; loadInfo() reads it on entering the page.
    m_deviceName = info.value(QStringLiteral("DeviceName")).toString();
    setWired(info.value(QStringLiteral("ConnectType")).toString() == QLatin1String("wired"));
}

// With null as receiver this removes every connection to the signal, those of other objects
// included. setKeyboardType() connects this manager again when travel mode is entered.
void KBTravelDistanceManager::disconnectKeyClicks()
{
    if (m_service)
        disconnect(m_service, &KBServiceManager::deviceKeyClicked, nullptr, nullptr);
}

void KBTravelDistanceManager::connectCalibrationData()
{
    if (!m_device)
        return;
    // The previous connection is removed first. Several paths come here, and a second connection
    // would handle each notice twice.
    disconnect(m_calibrationConnection);
    m_calibrationConnection = connect(m_device, &BaseDevice::emitCalibrationData, this,
                                      &KBTravelDistanceManager::onEmitCalibrationData);
}

void KBTravelDistanceManager::disconnectCalibrationData()
{
    // Removes every slot of this object from the signal, not just the remembered connection, which
    // is then reset.
    if (m_device)
        disconnect(m_device, &BaseDevice::emitCalibrationData, this, nullptr);
    m_calibrationConnection = {};
}

// ---------------------------------------------------------------------------
// Page entry and modes

void KBTravelDistanceManager::setKeyboardTopItem(int pageIndex, QQuickItem* parent)
{
    if (!m_service)
        return;
    m_service->setDisplayMode(0);
    if (QQuickItem* top = m_service->topItem()) {
        top->setParentItem(parent);
        top->setProperty("pageIndex", pageIndex);
    }
    // The function captures nothing, so it does not depend on this manager still existing when the
    // service calls it.
    m_service->setKeySetup([](QQuickItem* item) {
        item->setProperty("state", QStringLiteral("travel"));
        item->setProperty("centerText", item->property("rightBottomText"));
    });
}

void KBTravelDistanceManager::loadInfo(int pageIndex)
{
    Q_UNUSED(pageIndex)
    if (m_service)
        m_service->clearSelection();
    clearKeyCaptions();
    disconnectKeyClicks();
    // Type 1 is travel mode. It starts the first read of key values itself, so no separate request
    // follows here.
    setKeyboardType(1);
    readPhysicalTravel();
    readConnectType();
}

void KBTravelDistanceManager::setKeyboardType(int type)
{
    // The type is used as an index into the three mode names below, so the range check has to come
    // first.
    if (type < 0 || type > 2 || !m_service)
        return;
    clearKeyCaptions();
    static const char* const modes[] = {"default", "travel", "calibration"};
    const QString mode = QLatin1String(modes[type]);
    // The compensation switch is read only for the calibration view.
    if (type == 2 && m_device)
        emit emitGetWasdShake();
    for (QQuickItem* item : items())
        item->setProperty("state", mode);
    // Clicks and notices of the previous mode are cut before the new one is set up. Travel mode
    // connects both again below, so entering it twice does not double them.
    disconnectKeyClicks();
    disconnectCalibrationData();
    if (m_device && m_isCalibration && !leaveCalibration())
        return;
    if (type != 1) {
        // Leaving demo mode is requested only if it was entered, so changing between the two other
        // modes sends nothing.
        if (m_device && m_demoActive) {
            emit emitExitDemoMode();
            m_demoActive = false;
        }
        m_service->clearSelection();
        m_service->setDisplayMode(0);
        return;
    }
    m_service->clearSelection();
    connect(m_service, &KBServiceManager::deviceKeyClicked, this, &KBTravelDistanceManager::onDeviceKeyClicked);
    m_service->setDisplayMode(1);
    // The keyboard is not asked for demo mode yet: the handler of the first successful answer does
    // that and clears the flag, which puts the request behind the read.
    m_demoPending = true;
    // A café board must first tell which configuration is active, because that decides between one
    // shared set of values and a list per key. Other boards have only the list.
    if (m_cafe) {
        emit emitGetGlobalRTConfigID();
    } else {
        resetTravelDefaults();
        getKeyInfoList();
    }
    connectCalibrationData();
    // Set at once, although the request to the keyboard is still pending, so that notices arriving
    // from here on are shown as live key levels.
    m_demoActive = true;
}

// ---------------------------------------------------------------------------
// Reads

void KBTravelDistanceManager::getKeyInfoList()
{
    // The answer is matched by position, so the keys are asked for in the order of the service's
    // list. If an item has vanished the request is shorter than that list, and onTriggerInfoList()
    // refuses an answer of that length.
    QVariantList keys;
    for (QQuickItem* item : items())
        keys << item->property("layoutKey").toInt();
    emit emitGetTriggerInfoList(keys);
}

void KBTravelDistanceManager::onDeviceKeyClicked(QQuickItem* item)
{
    if (!item)
        return;
    // The values come from the item, where the last read or write left them, so a click causes no
    // exchange with the keyboard.
    const int press = item->property("PSensitivity").toInt();
    const int release = item->property("RSensitivity").toInt();
    setSymmetric(press == release);
    setActuationSensitivity(press);
    setResetSensitivity(release);
    setLimitFlag(press, release);
    // Only the page gets the rounded travel. An item holding 47 keeps it, while the slider shows
    // 45.
    setTravel(snapped(item->property("TTravel").toInt()));
    setConRTriggerSwitch(textToBool(item->property("crtSwitch").toString()));
    const int deadZone = item->property("DeadZone").toInt();
    if (m_deadZone != deadZone) {
        m_deadZone = deadZone;
        emit deadZoneChanged();
    }
    updateDeadLevel();
}

void KBTravelDistanceManager::onTriggerInfoList(QVariantMap retMap)
{

    if (retMap.value(QStringLiteral("code")).toInt() == 0) {
        prompt(tr2("Failed to get travel information"));
        return;
    }
    const QVariantList list = retMap.value(QStringLiteral("DataList")).toList();
    // Entry and item belong together only by index, so a list of another length is dropped whole
    // and no key is given a neighbour's values.
    if (!m_service || list.size() != m_service->keyItems().size())
        return;
    const QList<QPointer<QQuickItem>> keys = m_service->keyItems();
    for (int i = 0; i < list.size(); ++i) {
        QQuickItem* item = keys.at(i);
        // Only this position is skipped; the index moves on and the later entries still meet their
        // own keys.
        if (!item)
            continue;
        const QVariantMap m = list.at(i).toMap();
        const int travel = qMin(intOf(m, "TTravel"), int(MaxTravel));
        int press = intOf(m, "PSensitivity");
        int release = intOf(m, "RSensitivity");
        // The per-key upper bound applies to ordinary boards only; café boards show their
        // sensitivities as reported.
        if (!m_cafe) {
            press = qMin(press, int(MaxPerKeySensitivity));
            release = qMin(release, int(MaxPerKeySensitivity));
        }
        item->setProperty("crtSwitch", QString::number(intOf(m, "CRTSwitch")));
        item->setProperty("TTravel", travel);
        item->setProperty("PSensitivity", press);
        item->setProperty("RSensitivity", release);
        item->setProperty("DeadZone", intOf(m, "DeadZone"));
        setItemCaptions(item, press, release, travel);
    }
    // Happens once per entry into travel mode. Later lists, for example after a configuration
    // switch, do not request demo mode again.
    if (m_demoPending) {
        emit emitInDemoMode();
        m_demoPending = false;
    }
}

// Fills the page's values only; the key items are changed separately by writeInfoToItems(). Since
// the sensitivities go through their setters, the values remembered for the slider are replaced
// too.
void KBTravelDistanceManager::showConfigOnPage(const QVariantMap& info)
{
    const int press = intOf(info, "PSensitivity");
    const int release = intOf(info, "RSensitivity");
    setActuationSensitivity(press);
    setResetSensitivity(release);
    setLimitFlag(press, release);
    setTravel(snapped(intOf(info, "TTravel")));
    setConRTriggerSwitch(intOf(info, "CRTSwitch") != 0);
    const int deadZone = intOf(info, "DeadZone");
    if (m_deadZone != deadZone) {
        m_deadZone = deadZone;
        emit deadZoneChanged();
    }
}

// A global configuration applies to the whole board, so each item gets the same values and
// captions. Nothing is sent to the keyboard or saved.
void KBTravelDistanceManager::writeInfoToItems(int crt, int travel, int press, int release, int deadZone)
{
    for (QQuickItem* item : items()) {
        item->setProperty("crtSwitch", QString::number(crt));
        item->setProperty("TTravel", travel);
        item->setProperty("PSensitivity", press);
        item->setProperty("RSensitivity", release);
        item->setProperty("DeadZone", deadZone);
        setItemCaptions(item, press, release, travel);
    }
}

void KBTravelDistanceManager::onGetGlobalRTConfigID(QVariantMap retMap)
{
    if (retMap.value(QStringLiteral("code")).toInt() == 0) {
        prompt(tr2("Failed to load global RT config ID."));
        return;
    }
    const QVariantMap d = retMap.value(QStringLiteral("DataMap")).toMap();
    const int id = intOf(d, "ID");
    setGlobalRTConfigID(id);
    const QVariantList infos = d.value(QStringLiteral("InfoList")).toList();
    // Reads at most three configurations and accepts a shorter list, leaving the figures of the
    // absent ones as they were.
    for (int i = 0; i < 3 && i < infos.size(); ++i) {
        const QVariantMap m = infos.at(i).toMap();
        setGlobalRT(i, intOf(m, "RSensitivity"));
        if (i == id) {
            // The active configuration is kept whole, because the setters change one field in a
            // copy of it and write back the full record.
            m_globalRTInfo = m;
            showConfigOnPage(m);
        }
    }
    // The custom configuration has no shared values, so defaults stand on the page until the list
    // per key arrives. A pending demo request waits for that list too.
    if (id == CustomConfig) {
        resetTravelDefaults();
        getKeyInfoList();
        return;
    }
    // The items take the page's values, so showConfigOnPage() has to run before this line.
    writeInfoToItems(m_conRTriggerSwitch ? 1 : 0, m_travel, m_actuationSensitivity, m_resetSensitivity, m_deadZone);
    if (m_demoPending) {
        emit emitInDemoMode();
        m_demoPending = false;
    }
}

void KBTravelDistanceManager::writeGlobalRTConfigID(int id)
{
    // Only sends the request. m_globalRTConfigID is not changed here, and readSwitchedConfig()
    // goes by the value it has when the timer ends.
    emit emitSetGlobalRTConfigID(id);
}

void KBTravelDistanceManager::onSetGlobalRTConfigID()
{
    // The keyboard answers the read-back once it has settled: the read waits
    // on a timer of the program's clock, the window going on meanwhile.
    m_switchTimer->start();
}

void KBTravelDistanceManager::readSwitchedConfig()
{
    // The id is tested when the timer ends, so after several quick switches the last one decides
    // what is read.
    if (m_globalRTConfigID == CustomConfig) {
        resetTravelDefaults();
        getKeyInfoList();
    } else if (m_globalRTConfigID >= 0 && m_globalRTConfigID <= 2) {
        emit emitGetGlobalRTConfigID();
    } else {
        qDebug().noquote() << "[ERROR]writeGlobalRTConfigID(): Invalid id.";
    }
}

void KBTravelDistanceManager::onEmitRTChange(QVariantMap map)
{
    const int id = intOf(map, "ID");
    setGlobalRTConfigID(id);
    if (id == CustomConfig) {
        // The per-key list is read once the keyboard has settled, on the same
        // timer of the program's clock as a switch made on the page.
        m_switchTimer->start();
        return;
    }
    // For a shared configuration the notice itself carries the values, so page and items are
    // filled from it without another read.
    m_globalRTInfo = map;
    showConfigOnPage(map);
    writeInfoToItems(intOf(map, "CRTSwitch"), m_travel, intOf(map, "PSensitivity"), intOf(map, "RSensitivity"),
                     intOf(map, "DeadZone"));
}

// ---------------------------------------------------------------------------
// The four setters

void KBTravelDistanceManager::writeGlobalRTInfo(int id, const QVariantMap& info, std::function<void(bool)> then)
{
    // The record is copied into both functions because they run after this call has returned. Its
    // ID names the configuration it was built for, even if the active one changes meanwhile.
    const QVariantMap record{{QStringLiteral("ID"), id}, {QStringLiteral("KeyInfo"), info}};
    m_writes.write(
        m_device, [record](BaseDevice* device) { return device->setGlobalRTConfigInfo(record); },
        [this, record, info, then](bool written) {
            // The refusal is reported here, so callers only restore their control and need no
            // prompt of their own.
            if (!written) {
                prompt(tr2("Failed to write global RT config info."));
                then(false);
                return;
            }
            // Profile and m_globalRTInfo follow only after success and before the caller's
            // function runs, so the next setter compares with values the keyboard really holds.
            saveEntry(QStringLiteral("globalRTConfigInfo"), record);
            m_globalRTInfo = info;
            then(true);
        });
}

void KBTravelDistanceManager::setTriggerTravel(int value)
{
    // If the chain has to wait, the whole call is repeated later. Path, selection and current
    // values are then examined anew, not as they were at the first attempt.
    if (!m_device || m_writes.waits([this, value] { setTriggerTravel(value); }))
        return;
    const Path path = writePath();
    if (path == Path::Invalid) {
        qDebug().noquote() << "[ERROR]setTriggerTravel(): Invalid id";
        return;
    }
    if (path == Path::Global) {
        if (intOf(m_globalRTInfo, "TTravel") == value)
            return;
        // The keyboard takes a configuration as one record, so the fields not changed here must go
        // along with their present values.
        QVariantMap info = m_globalRTInfo;
        info.insert(QStringLiteral("TTravel"), value);
        writeGlobalRTInfo(m_globalRTConfigID, info, [this, value](bool written) {
            if (!written) {
                // m_travel has not changed; the signal alone makes the page read it again and puts
                // the slider back.
                emit travelChanged();
                return;
            }
            setTravel(value);
            for (QQuickItem* item : items()) {
                item->setProperty("TTravel", value);
                item->setProperty("traveltext", caption(value));
            }
        });
        return;
    }
    const QList<QQuickItem*> selected = selection();
    // Besides an empty selection, this stops when the key selected last has been destroyed, even
    // if other selected items still exist.
    if (selected.isEmpty() || !m_service || m_service->selectedKeys().isEmpty() || !m_service->selectedKeys().last())
        return;
    // The write is skipped only if each selected key already has the value; one differing key
    // sends it for all of them.
    const bool allHold = std::all_of(selected.begin(), selected.end(), [value](QQuickItem* item) {
        return item->property("TTravel").toInt() == value;
    });
    if (allHold)
        return;
    const QHash<int, int> targets = keyTargets(selected);
    m_writes.write(
        m_device, [targets, value](BaseDevice* device) { return device->setTriggerTravel(targets, value); },
        [this, keys = held(selected), value](bool written) {
            if (!written) {
                prompt(tr2("Failed to set trigger stroke"));
                // The slider that asked shows the keyboard's travel again.
                emit travelChanged();
                return;
            }
            QList<QVariantMap> entries;
            // Keys whose items have gone since the request are left out of the profile as well,
            // and the page's travel changes only if at least one item remains.
            for (QQuickItem* item : existing(keys)) {
                item->setProperty("TTravel", value);
                item->setProperty("traveltext", caption(value));
                setTravel(value);
                // In the profile the field ID holds the layoutKey, not the item's own ID property
                // that keyTargets() uses as its key.
                entries << QVariantMap{{QStringLiteral("ID"), item->property("layoutKey").toInt()},
                                       {QStringLiteral("TTravel"), value}};
            }
            saveKeyEntries(QStringLiteral("TriggerTravel"), entries);
        });
}

void KBTravelDistanceManager::setSensitivity(int pressValue, int releaseValue)
{
    if (!m_device || m_writes.waits([=] { setSensitivity(pressValue, releaseValue); }))
        return;
    const Path path = writePath();
    if (path == Path::Invalid) {
        qDebug().noquote() << "[ERROR]setSensitivity(): Invalid id";
        return;
    }
    if (path == Path::Global) {
        // Press and release are written together, so the call is skipped only when both match.
        if (intOf(m_globalRTInfo, "PSensitivity") == pressValue && intOf(m_globalRTInfo, "RSensitivity") == releaseValue)
            return;
        QVariantMap info = m_globalRTInfo;
        info.insert(QStringLiteral("PSensitivity"), pressValue);
        info.insert(QStringLiteral("RSensitivity"), releaseValue);
        // The id is captured at the time of the request, so that setGlobalRT() updates the
        // configuration that was written, even if another has become active before the answer.
        writeGlobalRTInfo(m_globalRTConfigID, info, [this, id = m_globalRTConfigID, pressValue, releaseValue](bool written) {
            if (!written) {
                showRefusedSensitivity();
                return;
            }
            setActuationSensitivity(pressValue);
            setResetSensitivity(releaseValue);
            setGlobalRT(id, pressValue);
            for (QQuickItem* item : items()) {
                item->setProperty("PSensitivity", pressValue);
                item->setProperty("RSensitivity", releaseValue);
                item->setProperty("pSensitivitytext", caption(pressValue));
                item->setProperty("rSensitivitytext", caption(releaseValue));
            }
        });
        return;
    }
    const QList<QQuickItem*> selected = selection();
    // selection() is empty without a service, so the pointer is used only when a service exists.
    if (selected.isEmpty() || !m_service->selectedKeys().last())
        return;
    const bool allHold = std::all_of(selected.begin(), selected.end(), [=](QQuickItem* item) {
        return item->property("PSensitivity").toInt() == pressValue
            && item->property("RSensitivity").toInt() == releaseValue;
    });
    if (allHold)
        return;
    const QHash<int, int> targets = keyTargets(selected);
    if (targets.isEmpty())
        return;
    m_writes.write(
        m_device,
        [targets, pressValue, releaseValue](BaseDevice* device) {
            return device->setSensitivity(targets, pressValue, releaseValue);
        },
        [this, keys = held(selected), pressValue, releaseValue](bool written) {
            if (!written) {
                prompt(tr2("Failed to set actuation sensitivity and reset sensitivity"));
                showRefusedSensitivity();
                return;
            }
            QList<QVariantMap> entries;
            for (QQuickItem* item : existing(keys)) {
                // Numbers and captions are set together: a later click reads the numbers, while
                // the key shows the captions. The travel caption stays, as travel is not part of
                // this write.
                item->setProperty("PSensitivity", pressValue);
                item->setProperty("RSensitivity", releaseValue);
                item->setProperty("pSensitivitytext", caption(pressValue));
                item->setProperty("rSensitivitytext", caption(releaseValue));
                setActuationSensitivity(pressValue);
                setResetSensitivity(releaseValue);
                entries << QVariantMap{{QStringLiteral("ID"), item->property("layoutKey").toInt()},
                                       {QStringLiteral("PSensitivity"), pressValue},
                                       {QStringLiteral("RSensitivity"), releaseValue}};
            }
            saveKeyEntries(QStringLiteral("Sensitivity"), entries);
        });
}

void KBTravelDistanceManager::showRefusedSensitivity()
{
    // The sliders that asked show the keyboard's sensitivities again; what the
    // sliders handed in is forgotten with them.
    m_requestedPress = m_actuationSensitivity;
    m_requestedRelease = m_resetSensitivity;
    emit actuationSensitivityChanged();
    emit resetSensitivityChanged();
}

void KBTravelDistanceManager::setCRTSwitch(bool on)
{
    if (!m_device || m_writes.waits([this, on] { setCRTSwitch(on); }))
        return;
    const Path path = writePath();
    if (path == Path::Invalid) {
        qDebug().noquote() << "[ERROR]setCRTSwitch(): Invalid id";
        return;
    }
    const QString onText = on ? QStringLiteral("1") : QStringLiteral("0");
    if (path == Path::Global) {
        // The stored number is reduced to on or off before the comparison, so any value other than
        // zero counts as on.
        if ((intOf(m_globalRTInfo, "CRTSwitch") != 0) == on)
            return;
        QVariantMap info = m_globalRTInfo;
        info.insert(QStringLiteral("CRTSwitch"), on ? 1 : 0);
        writeGlobalRTInfo(m_globalRTConfigID, info, [this, info, on](bool written) {
            if (!written) {
                // The switch shows the configuration's state again.
                setConRTriggerSwitch(!on);
                return;
            }
            qDebug().noquote() << "crtSwitch: " << on;
            setConRTriggerSwitch(on);
            // info already contains the new switch state; its other fields are the unchanged ones
            // of the configuration, so the items get the complete record again.
            writeInfoToItems(on ? 1 : 0, intOf(info, "TTravel"), intOf(info, "PSensitivity"),
                             intOf(info, "RSensitivity"), intOf(info, "DeadZone"));
        });
        return;
    }
    const QList<QQuickItem*> selected = selection();
    // Without a usable key only the page's switch moves and nothing is sent. The user is told to
    // click a key, except for the one time after resetTravelDefaults() asked for silence.
    if (selected.isEmpty() || !m_service->selectedKeys().last()) {
        setConRTriggerSwitch(on);
        if (m_suppressNoKeyNotice)
            m_suppressNoKeyNotice = false;
        else
            emit noDeviceKeyClicked();
        return;
    }
    const bool allHold = std::all_of(selected.begin(), selected.end(), [on](QQuickItem* item) {
        // The items hold text, so it goes through textToBool(); an item never filled counts as
        // off, and turning it off sends nothing.
        return textToBool(item->property("crtSwitch").toString()) == on;
    });
    if (allHold)
        return;
    const QHash<int, int> targets = keyTargets(selected);
    if (targets.isEmpty())
        return;
    m_writes.write(
        m_device, [targets, on](BaseDevice* device) { return device->setContRapidTrigger(targets, on ? 1 : 0); },
        [this, keys = held(selected), on, onText](bool written) {
            if (!written) {
                prompt(on ? tr2("Failed to activate RT mode switch") : tr2("Failed to deactivate RT mode switch"));
                // A write is sent only when some value differs, and a refusal puts the page's
                // switch back to the opposite of what was asked.
                setConRTriggerSwitch(!on);
                return;
            }
            QList<QVariantMap> entries;
            for (QQuickItem* item : existing(keys)) {
                item->setProperty("crtSwitch", onText);
                setConRTriggerSwitch(on);
                entries << QVariantMap{{QStringLiteral("ID"), item->property("layoutKey").toInt()},
                                       {QStringLiteral("CRTSwitch"), on ? 1 : 0}};
            }
            saveKeyEntries(QStringLiteral("ContRapidTrigger"), entries);
        });
}

void KBTravelDistanceManager::followCRTSwitch(bool on)
{
    Q_UNUSED(on)
    if (m_device && writePath() == Path::PerKey && selection().isEmpty())
        m_suppressNoKeyNotice = false;
}

void KBTravelDistanceManager::setDeadZone(int newDeadZone)
{
    if (!m_device || m_writes.waits([this, newDeadZone] { setDeadZone(newDeadZone); }))
        return;
    const Path path = writePath();
    if (path == Path::Invalid) {
        qDebug().noquote() << "[ERROR]setDeadZone(): Invalid id";
        return;
    }
    // Captured by value, so it can be copied into the answer functions that outlive this call. Its
    // comparison also makes the loop over several keys send one signal, not one per key.
    auto showDeadZone = [this, newDeadZone] {
        if (m_deadZone != newDeadZone) {
            m_deadZone = newDeadZone;
            emit deadZoneChanged();
        }
    };
    if (path == Path::Global) {
        // Compared with the stored configuration and not with m_deadZone, which may show something
        // else.
        if (intOf(m_globalRTInfo, "DeadZone") == newDeadZone)
            return;
        QVariantMap info = m_globalRTInfo;
        info.insert(QStringLiteral("DeadZone"), newDeadZone);
        writeGlobalRTInfo(m_globalRTConfigID, info, [this, showDeadZone, newDeadZone](bool written) {
            if (!written) {
                emit deadZoneChanged();
                return;
            }
            showDeadZone();
            for (QQuickItem* item : items())
                item->setProperty("DeadZone", newDeadZone);
        });
        return;
    }
    const QList<QQuickItem*> selected = selection();
    if (selected.isEmpty() || !m_service->selectedKeys().last())
        return;
    const bool allHold = std::all_of(selected.begin(), selected.end(), [newDeadZone](QQuickItem* item) {
        return item->property("DeadZone").toInt() == newDeadZone;
    });
    if (allHold)
        return;
    const QHash<int, int> targets = keyTargets(selected);
    m_writes.write(
        m_device, [targets, newDeadZone](BaseDevice* device) { return device->setDeadZone(targets, newDeadZone); },
        [this, keys = held(selected), showDeadZone, newDeadZone](bool written) {
            if (!written) {
                prompt(tr2("Failed to set DeadZone"));
                emit deadZoneChanged();
                return;
            }
            QList<QVariantMap> entries;
            for (QQuickItem* item : existing(keys)) {
                item->setProperty("DeadZone", newDeadZone);
                showDeadZone();
                entries << QVariantMap{{QStringLiteral("ID"), item->property("layoutKey").toInt()},
                                       {QStringLiteral("DeadZone"), newDeadZone}};
            }
            saveKeyEntries(QStringLiteral("DeadZone"), entries);
        });
}

void KBTravelDistanceManager::setSensitivityForSlider(int pressValue, int releaseValue)
{
    // Remembers the slider's position without a signal or a write; setLimitingSwitch() and
    // showRefusedSensitivity() are the ones that use or reset it.
    m_requestedPress = pressValue;
    m_requestedRelease = releaseValue;
}

void KBTravelDistanceManager::setLimitingSwitch(bool on)
{
    if (on) {
        // Switched on, the requested values pass unchanged, small ones included: 4 and 9 stay 4
        // and 9.
        const int press = m_requestedPress;
        const int release = m_requestedRelease;
        setActuationSensitivity(press);
        setResetSensitivity(release);
        return;
    }
    // Switched off, each value is raised to at least 7, so 4 and 9 become 7 and 9. The setters
    // store these as the requested values too, so switching on again begins from 7 and 9.
    setActuationSensitivity(qMax(m_requestedPress, 7));
    setResetSensitivity(qMax(m_requestedRelease, 7));
}

// Built from the properties on the items, in selection order, without asking the keyboard.
// CRTSwitch is handed on as text and the other fields as numbers; with nothing selected the list
// is empty.
QVariantList KBTravelDistanceManager::getSelectedKeysInfo() const
{
    QVariantList list;
    for (QQuickItem* item : selection()) {
        list << QVariantMap{{QStringLiteral("ID"), item->property("ID").toInt()},
                            {QStringLiteral("layoutKey"), item->property("layoutKey").toInt()},
                            {QStringLiteral("CRTSwitch"), item->property("crtSwitch").toString()},
                            {QStringLiteral("TTravel"), item->property("TTravel").toInt()},
                            {QStringLiteral("PSensitivity"), item->property("PSensitivity").toInt()},
                            {QStringLiteral("RSensitivity"), item->property("RSensitivity").toInt()},
                            {QStringLiteral("DeadZone"), item->property("DeadZone").toInt()}};
    }
    return list;
}
