/*
 * Carries a device from the list to its open page and away again: an entry finds the record by
 * path, holds it open, creates the page managers the table gives for the device type and publishes
 * them to QML. The next entry, or the departure of the device, cuts the managers' signals and
 * deletes them once the page using them has gone. A counter of entries tells late answers and late
 * page deletions from current ones. The firmware check keeps its own state, mirrored in the
 * properties here. A selection has to be unbound before its managers are retired and before the
 * current device changes.
 */
#include "DeviceManager.h"

#include "BaseDevice.h"
#include "ConfigManager.h"
#include "DeviceListPrivate.h"
#include "DeviceRecordSource.h"
#include "DeviceRequestQueue.h"
#include "Edition.h"
#include "FirmwareVersionCheck.h"
#include "InteractiveManager.h"
#include "LanguageManager.h"
#include "MQmlListModel.h"
#include "MQuickView.h"
#include "OverviewManager.h"
#include "PageManagerTable.h"
#include "PointerCenter.h"
#include "PromptManager.h"
#include "ReadDataHandler.h"
#include "StationConfigStore.h"
#include "StationOverviewManager.h"
#include "TurnByTurnDeletion.h"
#include "UpdateManager.h"

#include "Clock.h"
#include "ClockTimer.h"

#include <QDebug>
#include <QQmlContext>
#include <QQuickView>
#include <QSet>

using namespace DeviceListPrivate;

namespace {
// The keyboard that has no onboard profiles to read.
const QString NoProfileKeyboard = QStringLiteral("KX2 TL");
// The account role for which the internet-café profile switches are skipped.
// Internet-café devices of this chip keep the user profiles five slots further on.
constexpr int LocalProfileWrite = 1;

// The module ids of a menu, in bar order.
QVector<int> moduleIds(const QVariantList& menu)
{
    QVector<int> ids;
    // An entry without the key gives id 0, so the result has as many ids as the menu has entries
    // and both can be walked with one index.
    for (const QVariant& item : menu)
        ids << item.toMap().value(QStringLiteral("id_num")).toInt();
    return ids;
}
} // namespace

// Body of a property setter: it compares the member with the function's parameter, which has to be
// called value, and leaves the whole function when they are equal. Work that is needed for an
// equal value too has to stand before the macro.
#define KBAY_SETTER(member, signal)                                                                          \
    if (member == value)                                                                                     \
        return;                                                                                              \
    member = value;                                                                                          \
    emit signal();

// Builds the helpers that last as long as this object; the page managers come later, with each
// entry. The station store is made before the station overview that uses it, and the update
// manager before the firmware check that is built on it. The handler, the reader and the view may
// each be null, and their part of the wiring is then left out.
DeviceManager::DeviceManager(QQuickView* view, DeviceRecordSource* handler, DeviceRequestQueue* reader,
                             PromptManager* prompt, LanguageManager* language, QObject* parent)
    : QObject(parent)
    , m_view(view)
    , m_handler(handler)
    , m_reader(reader)
    , m_prompt(prompt)
    , m_language(language)
{
    if (m_handler)
        connect(m_handler, &DeviceRecordSource::emitDeviceListChanged, this,
                &DeviceManager::letGoOfDepartedDevices);
    if (m_reader) {
        connect(m_reader, &DeviceRequestQueue::emitFwVersionChanged, this, &DeviceManager::onGetFwVersion);
        // Together with the connection above this closes the loop of a version query: the firmware
        // check's request is re-emitted by this object, goes to the queue, and the answer comes
        // back through onGetFwVersion to the check.
        connect(this, &DeviceManager::emitGetFwVersion, m_reader, &DeviceRequestQueue::setReadFwVersion);
        connect(m_reader, &DeviceRequestQueue::writeProgressChanged, this, &DeviceManager::onWriteProgress);
        connect(m_reader, &DeviceRequestQueue::writeDataError, this, &DeviceManager::onWriteError);
    }
    m_managerDeletion = new TurnByTurnDeletion(this);
    m_overviewManager = new OverviewManager(qobject_cast<MQuickView*>(view), this);
    m_overviewManager->setRequestQueue(m_reader);
    m_stationConfigs = new StationConfigStore(m_reader, this);
    connect(m_stationConfigs, &StationConfigStore::configKnown, this, &DeviceManager::addStationModules);
    m_stationOverviewManager = new StationOverviewManager(this);
    m_stationOverviewManager->setConfigStore(m_stationConfigs);
    m_stationOverviewManager->setRequestQueue(m_reader);
    // The firmware check listens to the update manager's downloads itself.
    m_updateManager = new UpdateManager;
    wireFirmwareCheck();
    if (m_view) {
        m_view->rootContext()->setContextProperty(QStringLiteral("overview_manager"), m_overviewManager.data());
        m_view->rootContext()->setContextProperty(QStringLiteral("station_overview_manager"),
                                                  m_stationOverviewManager);
    }
}

void DeviceManager::wireFirmwareCheck()
{
    // The type and chip are handed over before the change signals are connected below, so this
    // first copy does not come back as a change.
    m_firmwareCheck = new FirmwareVersionCheck(m_updateManager, this);
    m_firmwareCheck->setDeviceType(m_deviceType);
    m_firmwareCheck->setChipType(m_chipType);
    // The check gets a function instead of a list, so each time it asks it sees the records as
    // they are at that moment. Without a handler the list is empty.
    m_firmwareCheck->setRecordSource([this] {
        QList<FirmwareCheckRecord> records;
        if (!m_handler)
            return records;
        for (const DeviceRecordEntry& entry : m_handler->deviceRecords())
            records.append({entry.info.devicePath, entry.info.deviceName, entry.info.deviceType, entry.device});
        return records;
    });
    // The holder is named by the check and is not this object, so its holds are counted apart from
    // the one setCurrentDevice takes for the selection.
    m_firmwareCheck->setDeviceHolder([this](BaseDevice* device, QObject* holder, bool hold) {
        if (!m_handler)
            return;
        if (hold)
            m_handler->hold(device, holder);
        else
            m_handler->release(device, holder);
    });
    FirmwareVersionCheck* check = m_firmwareCheck;
    connect(check, &FirmwareVersionCheck::deviceVersionRead, this, &DeviceManager::deviceVersionRead);
    connect(check, &FirmwareVersionCheck::emitGetFwVersion, this, &DeviceManager::emitGetFwVersion);
    connect(check, &FirmwareVersionCheck::communicationFailure, this, &DeviceManager::communicationFailure);
    connect(check, &FirmwareVersionCheck::readerDeviceRequested, this, [this](BaseDevice* device) {
        if (m_reader)
            m_reader->setDevice(device);
    });
    connect(check, &FirmwareVersionCheck::currentDeviceChanged, this, [this](BaseDevice* device) {
        // A null device is ignored: the check can move the selection to another device but cannot
        // clear it.
        if (device)
            setCurrentDevice(device);
    });
    // The check's state is published as this object's own properties.
    connect(check, &FirmwareVersionCheck::firmwareUpdatedChanged, this,
            [this, check] { setFirmwareUpdated(check->firmwareUpdated()); });
    connect(check, &FirmwareVersionCheck::dongleUpdatedChanged, this,
            [this, check] { setDongleUpdated(check->dongleUpdated()); });
    connect(check, &FirmwareVersionCheck::isForceUpgradeChanged, this,
            [this, check] { setIsForceUpgrade(check->isForceUpgrade()); });
    connect(check, &FirmwareVersionCheck::isDeviceResponsiveChanged, this,
            [this, check] { setIsDeviceResponsive(check->isDeviceResponsive()); });
    connect(check, &FirmwareVersionCheck::chipTypeChanged, this, [this, check] { setChipType(check->chipType()); });
    connect(check, &FirmwareVersionCheck::deviceTypeChanged, this,
            [this, check] { setDeviceType(check->deviceType()); });
    connect(check, &FirmwareVersionCheck::connectTypeChanged, this,
            [this, check] { setConnectType(check->connectType()); });
    // A forced upgrade found by the retry reaches the mouse settings page, which
    // starts the upgrade from these versions.
    connect(check, &FirmwareVersionCheck::forcedUpgradeVersions, this, [this](const QVariantMap& versions) {
        // The manager is looked up when the signal arrives, since each entry replaces the page
        // managers. When the current device has no such page the versions are dropped here.
        if (QObject* settings = pageManager(QStringLiteral("ms_set_manager")))
            QMetaObject::invokeMethod(settings, "onMsSetInfo", Q_ARG(QVariantMap, versions));
    });
}

FirmwareVersionCheck* DeviceManager::firmwareCheck() const
{
    return m_firmwareCheck;
}

DeviceManager::~DeviceManager()
{
    // Letting go below may close records; the list they leave is no longer followed.
    if (m_handler)
        disconnect(m_handler, nullptr, this, nullptr);
    // The managers are deleted while the current device is still held; only then is the selection
    // released. The update manager and the bar adapter were created without a parent, so they are
    // deleted by hand.
    releaseManagers();
    setCurrentDevice(nullptr);
    delete m_updateManager.data();
    delete m_barAdapter;
}

// ---- selection

void DeviceManager::setCurrentDevice(BaseDevice* device)
{
    if (m_device == device)
        return;
    // The new device is held before the old one is released, and m_device already names the new
    // one by then, so code that runs during the release sees the new selection. Without a handler
    // only the pointer changes and nothing is held.
    QPointer<BaseDevice> previous = m_device;
    m_device = device;
    if (!m_handler)
        return;
    if (device)
        m_handler->hold(device, this);
    if (previous)
        m_handler->release(previous, this);
}

bool DeviceManager::findDevice(const QString& devicePath)
{
    if (!m_handler)
        return false;
    // Selects the first record with this path whose device object exists; a record without one is
    // passed over even when its path matches. On failure the earlier selection stays as it was.
    for (const DeviceRecordEntry& entry : m_handler->deviceRecords()) {
        if (!entry.device)
            continue;
        if (entry.info.devicePath == devicePath) {
            setCurrentDevice(entry.device);
            return true;
        }
    }
    return false;
}

BaseDevice* DeviceManager::enteredDevice() const
{
    return m_enteredDevice;
}

void DeviceManager::letGoOfDepartedDevices()
{
    if (!m_handler || (!m_device && !m_enteredDevice))
        return;
    // The devices are compared by address with those still in the records, so a device that is
    // listed again under a new object counts as gone.
    QSet<BaseDevice*> listed;
    for (const DeviceRecordEntry& entry : m_handler->deviceRecords())
        listed.insert(entry.device.data());
    // The two are tested apart because the firmware check can select a device other than the
    // entered one. Both answers are taken before anything is torn down, since the steps below
    // change the members they are read from.
    const bool enteredGone = m_enteredDevice && !listed.contains(m_enteredDevice);
    const bool currentGone = m_device && !listed.contains(m_device);
    if (enteredGone) {
        qDebug().noquote() << "the entered device has gone:" << m_deviceName;
        // The selection ends as when the user leaves the device page; the pages
        // go first, over later turns of the event loop, then their managers.
        unbindingSignal();
        retireManagers();
        m_enteredDevice = nullptr;
        setPageIndex(-1);
    }
    if (currentGone) {
        // What is queued was asked of the departed device: once the worker holds
        // no device, the enumeration's release of it no longer finds them.
        if (m_reader && m_reader->device() == m_device) {
            m_reader->clearTaskQueue();
            m_reader->setDevice(nullptr);
        }
        setCurrentDevice(nullptr);
    }
}

bool DeviceManager::initDevice(QVariantMap map)
{
    // This has to come first: it disconnects from m_device and walks m_pageManagers, and the lines
    // below replace the one and empty the other.
    unbindingSignal();
    retireManagers();
    // A profile name still being read for the previous entry is not this one's.
    ++m_entries;

    // With stationEnter set, a map with deviceType 1 and oldDeviceType 5 ends with m_deviceType 5,
    // so the menu and the page managers are the station's. The flag is cleared here and so counts
    // for one entry only.
    setDeviceName(map.value(QStringLiteral("deviceName")).toString());
    setDeviceType(map.value(QStringLiteral("deviceType")).toInt());
    if (m_stationEnter) {
        // The entry describes the device behind the station; its "old" keys the station.
        setDeviceName(map.value(QStringLiteral("oldDeviceName")).toString());
        setDeviceType(map.value(QStringLiteral("oldDeviceType")).toInt());
        setStationEnter(false);
    }

    // Cleared before the lookup, so that after a failed entry no device counts as entered, even
    // though m_device may still name the earlier selection.
    m_enteredDevice = nullptr;
    if (!findDevice(map.value(QStringLiteral("devicePath")).toString())) {
        qDebug() << "*********getDevice  error*********" << map;
        emit initFailed();
        return false;
    }
    m_enteredDevice = m_device;

    // The chip type must be known before loadOnboardProfile runs, which uses it to decide whether
    // the profile numbers are shifted.
    setChipType(m_device->getDeviceInfo().value(QStringLiteral("ChipType")).toInt());
    // unbindingSignal takes this connection away again at the next entry or departure. Otherwise
    // entering the same device twice would forward each of its signals twice.
    connect(m_device.data(), &BaseDevice::emitResDefaultSet, this, &DeviceManager::emitResDefaultSet);
    setInited(true);
    if (m_reader)
        m_reader->setDevice(m_device);
    // A station entered before the device list has its configuration is asked on the worker.
    if (m_deviceType == MouseStationType || m_deviceType == HeadsetStationType)
        m_stationConfigs->read(m_device);

    // The profile converter follows the listed identity, not the station's own.
    PointerCenter::getInstance()->createConfigManager(
        map.value(QStringLiteral("deviceType")).toInt(), map.value(QStringLiteral("deviceName")).toString(),
        m_device->getDeviceInfo().value(QStringLiteral("ChipType")).toInt(), m_reader.data());
    // The connection is made before loadOnboardProfile below, so a change of the loading state
    // that it causes is passed on to the properties here.
    if (ConfigManager* config = PointerCenter::getInstance()->getConfigManager())
        connect(config, &ConfigManager::profileLoadingChanged, this, &DeviceManager::profileLoadingChanged);

    if ((m_deviceType == 0 || m_deviceType == 1 || m_deviceType == 6) && m_deviceName != NoProfileKeyboard)
        loadOnboardProfile();

    // A type the table does not know has no page managers to create, so the entry ends as failed
    // at this point.
    if (!PageManagerTable::isKnownDeviceType(m_deviceType)) {
        qDebug().noquote() << "*********m_deviceType  error*********:" << m_deviceType;
        emit initFailed();
        return false;
    }
    createPageManagers();
    // Covers a forced upgrade that was found before this entry. One found later comes through the
    // forcedUpgradeVersions connection, which needs the page manager that createPageManagers has
    // just made.
    if (m_deviceType == 1 && m_isDeviceResponsive && m_isForceUpgrade) {
        if (QObject* settings = pageManager(QStringLiteral("ms_set_manager")))
            QMetaObject::invokeMethod(settings, "onMsSetInfo", Q_ARG(QVariantMap, m_firmwareCheck->lastFirmwareMap()));
    }

    connect(m_device.data(), &BaseDevice::emitFailNumber, this, &DeviceManager::onFailNumber);
    return true;
}

void DeviceManager::loadOnboardProfile()
{
    // Asks the device which profile it is on and loads the stored profile of that name. The config
    // manager is kept in a guarded pointer because it may have been replaced or deleted by the
    // time the answer arrives.
    QPointer<ConfigManager> config = PointerCenter::getInstance()->getConfigManager();
    if (config)
        config->awaitProfileName();
    // Internet-café devices of this chip keep the account's profiles further on.
    const int permission = viewPermission();
    // All four conditions are settled here and go into the exchange as one plain value, so the
    // function that talks to the device reads nothing of this object.
    const bool cafeProfiles = Edition::isCybercafe() && viewLoginSuccess() && permission != UnswitchedRole
        && m_chipType == CafeProfileChip;
    const bool named = config != nullptr;
    // The answer is compared with this number. If the user enters another device meanwhile,
    // m_entries has moved on and the late name is dropped instead of being loaded for the wrong
    // device.
    const quint64 entry = m_entries;
    ReadDataHandler::runExchangeOn(
        m_reader ? m_reader->reader() : nullptr, m_device, this,
        [cafeProfiles, named](BaseDevice* device) {
            QVariantMap answer;
            const QVariantMap current = device->getCurConfig();
            // Only code 1 carries a configuration. The answer then holds just the message and no
            // name, which the receiving side takes as a profile without a name.
            if (current.value(QStringLiteral("code")).toInt() != 1) {
                answer.insert(QStringLiteral("curConfigMsg"), current.value(QStringLiteral("msg")).toString());
                return QVariant(answer);
            }
            const int configId
                = current.value(QStringLiteral("DataMap")).toMap().value(QStringLiteral("ConfigID")).toInt();
            // With the café shift and ConfigID 2 the name is asked for under number 7, while the
            // search of the list below still looks for 2. Both numbers are therefore kept.
            int id = configId;
            if (cafeProfiles) {
                id += CafeProfileOffset;
                device->getCurConfigAdd(id);
                answer.insert(QStringLiteral("cafe"), true);
            }
            QString name = device->getConfigName(id);
            // The list is a fallback, asked for only when the direct question gave no name and
            // there is a config manager to use one. If several entries carry the number the last
            // one wins, and if none does the name stays empty.
            if (named && name.isEmpty()) {
                const QVariantMap info = device->getConfigInfo();
                if (info.value(QStringLiteral("code")).toInt() == 0) {
                    answer.insert(QStringLiteral("listFailed"), true);
                    return QVariant(answer);
                }
                // The list names the profile by its own number, without the offset.
                for (const QVariant& item : info.value(QStringLiteral("DataList")).toList()) {
                    const QVariantMap entry = item.toMap();
                    if (entry.value(QStringLiteral("ID")).toInt() == configId)
                        name = entry.value(QStringLiteral("Name")).toString();
                }
            }
            answer.insert(QStringLiteral("name"), name);
            return QVariant(answer);
        },
        [this, config, entry, permission](const QVariant& result) {
            if (entry != m_entries)
                return;
            const QVariantMap answer = result.toMap();
            if (answer.value(QStringLiteral("cafe")).toBool())
                emit logStateChanged(permission, true);
            if (answer.contains(QStringLiteral("curConfigMsg")))
                qDebug().noquote() << "curConfig:" << answer.value(QStringLiteral("curConfigMsg")).toString();
            // A failed list is reported but does not end the handling: the answer has no name, so
            // the config manager is still told below and does not go on waiting.
            if (answer.value(QStringLiteral("listFailed")).toBool()) {
                qDebug() << "*********getConfigInfo  error*********";
                emit initFailed();
            }
            if (!config)
                return;
            // Not asked (the device left), or no name: the pages go on without one.
            if (!answer.contains(QStringLiteral("name")))
                config->noProfileName();
            else
                config->loadConfigFile(answer.value(QStringLiteral("name")).toString());
        });
}

void DeviceManager::createPageManagers()
{
    PageManagerContext context;
    context.view = m_view;
    context.prompt = m_prompt.data();
    context.language = m_language.data();
    context.device = m_device.data();
    context.reader = m_reader.data();
    QObject* reader = worker();
    context.handler = m_handler;
    context.name = m_deviceName;
    context.connectType = m_connectType;
    // Lets a row find the managers made before it in the same pass. The order of the table's rows
    // therefore matters: a row placed ahead of the one it asks for gets null.
    context.earlier = [this](const QString& name) { return pageManager(name); };

    // Published together: each name new to the window's context makes every
    // binding of the window evaluate again, so one publication costs that once.
    QVector<QQmlContext::PropertyPair> published;
    for (const PageManagerRow& row : PageManagerTable::rowsFor(m_deviceType, m_deviceName)) {
        if (!row.create)
            continue;
        QObject* manager = row.create(context);
        if (!manager)
            continue;
        if (row.childOfDeviceManager)
            manager->setParent(this);
        // Recorded at once and not after the loop, so that the rows that follow can find it
        // through context.earlier. The pointer is guarded, and a manager deleted elsewhere reads
        // as null.
        m_pageManagers.append({row.contextName, QPointer<QObject>(manager)});
        if (row.pageGone)
            m_pageGoneHooks.append({QPointer<QObject>(manager), row.pageGone});
        // Each manager keeps the device's record open for as long as it lives.
        if (m_handler && m_device)
            m_handler->hold(m_device, manager);
        published.append({row.contextName, QVariant::fromValue(manager)});
        if (row.followsScale) {
            // The managers share no base class that declares the slot, so it is looked up by its
            // signature at run time. A manager without it gives -1 and is left unconnected.
            const int slot = manager->metaObject()->indexOfSlot("onScaleFactorChanged(float)");
            if (slot >= 0)
                QObject::connect(this, metaObject()->method(metaObject()->indexOfSignal("scaleFactorChanged(float)")),
                                 manager, manager->metaObject()->method(slot));
        }
        // Connects the manager to the worker object and not to the queue. unbindingSignal cuts the
        // connections between the same two objects in both directions.
        if (row.wire && reader)
            row.wire(manager, reader);
    }
    if (m_view && !published.isEmpty())
        m_view->rootContext()->setContextProperties(published);
}

void DeviceManager::unbindingSignal()
{
    // Silences the managers without deleting them. They may outlive this call until their page has
    // gone, and would otherwise go on exchanging signals with the worker, which by then serves the
    // next device.
    for (const auto& slot : qAsConst(m_pageManagers)) {
        QObject* manager = slot.second.data();
        if (!manager)
            continue;
        if (QObject* reader = worker()) {
            QObject::disconnect(manager, nullptr, reader, nullptr);
            QObject::disconnect(reader, nullptr, manager, nullptr);
        }
        QObject::disconnect(this, &DeviceManager::scaleFactorChanged, manager, nullptr);
    }
    if (m_device) {
        disconnect(m_device.data(), &BaseDevice::emitFailNumber, this, &DeviceManager::onFailNumber);
        disconnect(m_device.data(), &BaseDevice::emitResDefaultSet, this, &DeviceManager::emitResDefaultSet);
    }
}

void DeviceManager::releaseManagers()
{
    // Retiring first moves managers still in use by a page into the retired list, so the loop
    // below deletes both those and the ones left from earlier entries without waiting for any
    // page.
    retireManagers();
    const auto retired = m_retiredManagers;
    // The list is emptied before the deletions start, so code that runs during one of them does
    // not find half-deleted entries in it.
    m_retiredManagers.clear();
    for (const QPointer<QObject>& manager : retired)
        delete manager.data();
}

void DeviceManager::retireManagers()
{
    setInited(false);
    QList<QPointer<QObject>> managers;
    for (const auto& slot : qAsConst(m_pageManagers))
        managers.append(slot.second);
    // After this pageManager finds nothing and tellPageGone has no hooks to run, even while the
    // managers themselves are still alive for the old page.
    m_pageManagers.clear();
    m_pageGoneHooks.clear();
    QPointer<QObject> page = m_pageBar;
    m_pageBar = nullptr;
    // No page has bindings to these managers, so they can be deleted here and now.
    if (!page) {
        for (const QPointer<QObject>& manager : qAsConst(managers))
            delete manager.data();
        return;
    }
    // The page still reads the managers through its bindings, so they are parked here until it is
    // destroyed. The list also keeps them within reach of releaseManagers, should this object be
    // destroyed before the page.
    m_retiredManagers.append(managers);
    // One manager a turn of the event loop, from the turn after the page's.
    connect(page.data(), &QObject::destroyed, this, [this, managers] {
        for (const QPointer<QObject>& manager : managers)
            m_managerDeletion->deleteInTurn(manager);
        // Sweeps out entries whose managers are already deleted. The ones just handed over may
        // become null later and stay in the list until the next sweep.
        m_retiredManagers.removeAll(nullptr);
    });
}

void DeviceManager::tellPageGone()
{
    // Runs over a copy, so a hook that leads to a change of the list does not disturb the loop. A
    // hook whose manager has been deleted is skipped.
    const auto hooks = m_pageGoneHooks;
    for (const auto& hook : hooks) {
        if (hook.first)
            hook.second(hook.first.data());
    }
}

int DeviceManager::retiredManagerCount() const
{
    // Counts the managers that still exist, not the length of the list, which can contain null
    // entries between two sweeps.
    int count = 0;
    for (const QPointer<QObject>& manager : m_retiredManagers)
        count += manager ? 1 : 0;
    return count;
}

QObject* DeviceManager::pageManager(const QString& contextName) const
{
    // Null means either that no row published this name for the current device or that its manager
    // has been deleted; callers treat both alike.
    for (const auto& slot : m_pageManagers) {
        if (slot.first == contextName)
            return slot.second.data();
    }
    return nullptr;
}

QStringList DeviceManager::pageManagerNames() const
{
    QStringList names;
    for (const auto& slot : m_pageManagers) {
        if (slot.second)
            names << slot.first;
    }
    return names;
}

QObject* DeviceManager::worker() const
{
    return m_reader ? m_reader->worker() : nullptr;
}

BaseDevice* DeviceManager::currentDevice() const
{
    return m_device;
}

// ---- navigation

QVariantList DeviceManager::menuList() const
{
    // Worked out anew at every call, so an index into it holds only as long as its inputs do: when
    // a station's configuration arrives or the account role changes, the same index can mean
    // another module.
    return InteractiveManager::getMenuList(m_deviceType, m_deviceName, m_chipType, m_connectType,
                                           m_stationConfigs->config(m_device), viewPermission());
}

StationConfigStore* DeviceManager::stationConfigs() const
{
    return m_stationConfigs;
}

void DeviceManager::addStationModules(BaseDevice* station)
{
    // An answer may come for a station that is no longer the entered or current one, or while the
    // bar on screen belongs to an earlier entry. The bar is touched only when the station, the
    // page and the entry number all fit.
    if (!station || station != m_enteredDevice || station != m_device || !m_pageBar || m_barEntry != m_entries
        || !m_barAdapter)
        return;
    const QVariantList menu = menuList();
    const QVector<int> ids = moduleIds(menu);
    // Only modules that join: the bar's modules, in their order, are among the new ones.
    int kept = 0;
    // With a bar of 1, 2 and a new menu of 1, 5, 2 the count goes to 1, stays for 5 and reaches 2,
    // so the bar can be extended. A new menu of 1, 5 stops at 1, a module would have to leave, and
    // the bar is kept as it is.
    for (int id : qAsConst(ids)) {
        if (kept < m_barIds.size() && m_barIds.at(kept) == id)
            ++kept;
    }
    if (kept != m_barIds.size() || ids.size() == m_barIds.size())
        return;
    // The module the entry opened, unless the user has opened another since.
    const int entryIndex = m_enterModuleID;
    // Whether the user is still on the module the entry opened has to be decided against the old
    // ids, before they are replaced below.
    const bool onEntryModule = entryIndex >= 0 && entryIndex < m_barIds.size()
        && m_pageIndex == m_barIds.at(entryIndex);
    // A bar of one module is both first and last; it counts as first here, so the selection does
    // not jump to the end when modules join.
    const bool enteredLast = entryIndex == m_barIds.size() - 1 && m_barIds.size() > 1;
    // Going through the new menu in ascending order makes each index final: whatever belongs
    // before it is already in the bar. For 1, 2 becoming 1, 5, 2 the 5 goes in at index 1 and
    // pushes the 2 to index 2.
    for (int index = 0; index < ids.size(); ++index) {
        if (!m_barIds.contains(ids.at(index)))
            m_barAdapter->insertItem(index, menu.at(index).toMap());
    }
    m_barIds = ids;
    if (!onEntryModule)
        return;
    // The first module, or the last for an entry from the firmware notice, as
    // when the answer was known at the entry.
    const int entered = enteredLast ? ids.size() - 1 : entryIndex;
    // In that example an entry on the last module moves from index 1 to 2 and the setter announces
    // it. An entry on the first stays at 0, where the setter would be silent, so the signal is
    // sent by hand to make the page select again.
    if (entered != m_enterModuleID)
        setEnterModuleID(entered);
    else
        emit enterModuleIDChanged();
}

int DeviceManager::findLastModuleID()
{
    // Gives -1 for an empty menu, which findPageIndex in turn answers with -1.
    return menuList().size() - 1;
}

int DeviceManager::findPageIndex(int index)
{
    // Turns a position in the bar into the module's id. In a menu with the ids 3 and 7, position 1
    // gives 7 and position 2 gives -1.
    const QVariantList list = menuList();
    if (index < 0 || index >= list.size())
        return -1;
    return list.at(index).toMap().value(QStringLiteral("id_num")).toInt();
}

void DeviceManager::setBarTitleModel(QAbstractListModel* model)
{
    // The new adapter is complete before the old one is deleted, so m_barAdapter does not point to
    // a deleted object in between.
    auto* adapter = new MQmlListModel;
    adapter->setListObject(model);
    m_pageBar = model;
    // The page goes after the user left it; while no later entry or departure
    // ended the selection, its managers are told so.
    if (model) {
        const quint64 entry = m_entries;
        // A guarded pointer is already null when its object reports its destruction, so null is
        // the usual case for the bar's own model. If another page has set its bar by then, the
        // pointer names that model and the old page's end is ignored. After a departure the entry
        // number is unchanged, but retireManagers has emptied the hooks.
        connect(model, &QObject::destroyed, this, [this, entry, model] {
            if (entry == m_entries && (m_pageBar.isNull() || m_pageBar.data() == model))
                tellPageGone();
        });
    }
    delete m_barAdapter;
    m_barAdapter = adapter;

    // Gives the types 0, 1 and 5 a starting page before the bar is filled; for other types
    // pageIndex keeps its value until the page sets it.
    switch (m_deviceType) {
    case 0:
        setPageIndex(InteractiveManager::KbLighting);
        break;
    case 1:
        setPageIndex(InteractiveManager::MsDpi);
        break;
    case 5:
        setPageIndex(InteractiveManager::StScreenDevices);
        break;
    default:
        break;
    }
    // One change of the bar's list: the module bar and the page area make their
    // entries once, not again for every module added.
    const QVariantList menu = menuList();
    // The ids and the entry number are what addStationModules compares with when the configuration
    // of a station arrives after its page has been opened.
    m_barIds = moduleIds(menu);
    m_barEntry = m_entries;
    m_barAdapter->appendItems(menu);
    // The page selects enterModuleID and computes pageIndex from it on this signal.
    emit enterModuleIDChanged();
}

void DeviceManager::checkIfOverviewBtnVisible(int deviceType)
{
    // For type 0 only certain models turn the flag on, for type 1 one model turns it off. Other
    // types leave it as it was set before.
    if (deviceType == 0)
        setVisible(m_deviceName.contains(QLatin1String("Y700diy")) || m_deviceName == QLatin1String("H83 Air"));
    else if (deviceType == 1)
        setVisible(m_deviceName != QLatin1String("NQR6"));
}

void DeviceManager::clearSelectedKey()
{
    if (QObject* service = pageManager(QStringLiteral("kb_service_manager")))
        QMetaObject::invokeMethod(service, "clearSelection");
}

void DeviceManager::initDeviceOverviewInfo()
{
    if (m_device && m_overviewManager)
        m_overviewManager->setDevice(m_device);
}

void DeviceManager::initStationOverviewInfo()
{
    if (m_device && m_stationOverviewManager)
        m_stationOverviewManager->setDevice(m_device);
}

// ---- profile write

bool DeviceManager::writeDeviceData()
{
    // True means that a write was accepted, not that it is finished: the end comes through
    // onWriteProgress or onWriteError. False means that nothing was started, because a write is
    // running, nothing is pending or the profile is empty.
    if (m_writing)
        return false;
    ConfigManager* config = PointerCenter::getInstance()->getConfigManager();
    if (!config || !ConfigManager::isLocalConfigPending())
        return false;
    // The stored profile is written once it is loaded; with nothing to write the
    // page goes on as it does at once otherwise.
    if (config->whenProfileLoaded(this, [this] {
            // The flag is cleared before the second attempt, since the check at the top would
            // otherwise turn it away. The caller was already told true, so a second attempt that
            // writes nothing has to be reported by signal.
            m_writing = false;
            if (!writeDeviceData())
                emit profileWriteSkipped();
        })) {
        // Set while the write only waits for the profile, so that another call meanwhile does not
        // queue a second one.
        m_writing = true;
        return true;
    }
    const QVariantMap profile = config->loadConfig(QString());
    if (profile.isEmpty())
        return false;
    m_writing = true;
    emit config->writeDeviceData(profile, LocalProfileWrite);
    return true;
}

void DeviceManager::onWriteProgress(int percent, const QString& msg, int writeType)
{
    Q_UNUSED(msg)
    if (writeType == 0)
        return;
    // Writes of type 0 have returned above and leave the flags alone. At 100 percent the profile
    // no longer counts as pending, so the next writeDeviceData call does nothing until it is
    // marked again.
    emit progressChanged(percent);
    if (percent == 100) {
        m_writing = false;
        ConfigManager::setLocalConfigPending(false);
    }
}

void DeviceManager::onWriteError(const QString& msg)
{
    Q_UNUSED(msg)
    m_writing = false;
    // The pending mark is left set, so the page can ask for the same write again after an error.
    emit errorOccur();
}

bool DeviceManager::isWriting() const
{
    return m_writing;
}

// ---- failures

void DeviceManager::onFailNumber(int failNumber)
{
    // Requests still waiting were meant for a device that has just failed, so they are dropped
    // before the failure is announced. The rescan follows for zero and negative numbers too; only
    // the signal needs a positive one.
    if (m_reader)
        m_reader->clearTaskQueue();
    if (failNumber > 0)
        emit emitFailNumber(failNumber);
    // The device settles on a timer of the program's clock while the window goes on.
    auto* settle = new ClockTimer(this);
    // Each failure gets a timer of its own, which fires once and deletes itself; two failures in
    // quick succession therefore lead to two rescans.
    settle->setSingleShot(true);
    connect(settle, &ClockTimer::timeout, this, [this, settle]() {
        settle->deleteLater();
        // The failure report can arrive while the enumeration holds its lock for a
        // rebuild; the rescan is queued so that it never re-enters that lock.
        if (m_handler)
            QMetaObject::invokeMethod(m_handler, [handler = QPointer<DeviceRecordSource>(m_handler)] {
                // The handler may be deleted between the queuing and the call, so it is checked
                // once more here.
                if (handler)
                    handler->refreshDeviceList();
            }, Qt::QueuedConnection);
        // Sent when the rescan has been queued, before it has run: a receiver cannot yet expect a
        // new device list.
        emit failureRescanAsked();
    });
    settle->start(FailureSettleMs);
}

// ---- firmware state (the version check fills it)

void DeviceManager::checkForUpdate(QVariantMap map)
{
    // setProductSeries here only stores the value, so the check gets it at this point, before it
    // starts.
    m_firmwareCheck->setProductSeries(m_productSeries);
    m_firmwareCheck->checkForUpdate(map);
    // The check stores the name without announcing it.
    m_deviceName = m_firmwareCheck->deviceName().isEmpty() ? m_deviceName : m_firmwareCheck->deviceName();
}

bool DeviceManager::retryGetDeviceVersion()
{
    return m_firmwareCheck->retryGetDeviceVersion();
}

void DeviceManager::requiresForcedUpgrade()
{
    m_firmwareCheck->requiresForcedUpgrade();
}

void DeviceManager::onGetFwVersion(QVariantMap retMap)
{
    m_firmwareCheck->onGetFwVersion(retMap);
}

// The check itself is connected to the update manager; these hand a result to
// it when someone else reports one.
void DeviceManager::onDownloadRemoteFwVersionFinished(bool state)
{
    m_firmwareCheck->onDownloadRemoteFwVersionFinished(state);
}

void DeviceManager::onDownloadRemoteDongleVersionFinished(bool state)
{
    m_firmwareCheck->onDownloadRemoteDongleVersionFinished(state);
}

void DeviceManager::clearFirmwareVersions()
{
    // The check's setters announce the cleared flags, which this object mirrors.
    m_firmwareCheck->clearFirmwareVersions();
}

void DeviceManager::setProductSeries(QString newProductSeries)
{
    m_productSeries = newProductSeries;
}

QString DeviceManager::productSeries() const
{
    return m_productSeries;
}

// ---- account

int DeviceManager::viewPermission() const
{
    // A window that is not an MQuickView has no account: the role is then 0, and viewLoginSuccess
    // gives false.
    auto* view = qobject_cast<MQuickView*>(m_view);
    return view ? view->permission() : 0;
}

bool DeviceManager::viewLoginSuccess() const
{
    auto* view = qobject_cast<MQuickView*>(m_view);
    return view && view->loginSuccess();
}

// ---- properties

int DeviceManager::pageIndex() const { return m_pageIndex; }
void DeviceManager::setPageIndex(int value) { KBAY_SETTER(m_pageIndex, pageIndexChanged) }
bool DeviceManager::inited() const { return m_inited; }
void DeviceManager::setInited(bool value) { KBAY_SETTER(m_inited, initedChanged) }
int DeviceManager::enterModuleID() const { return m_enterModuleID; }
void DeviceManager::setEnterModuleID(int value) { KBAY_SETTER(m_enterModuleID, enterModuleIDChanged) }
bool DeviceManager::firmwareUpdated() const { return m_firmwareUpdated; }
void DeviceManager::setFirmwareUpdated(bool value)
{
    // The check gets the value before the comparison, which would otherwise return first when only
    // the check's copy differs. If the check announces the change, the nested call stores the
    // value and emits, and the outer call then finds them equal, so the signal goes out once. The
    // other setters that pass their value on work the same way.
    if (m_firmwareCheck)
        m_firmwareCheck->setFirmwareUpdated(value);
    KBAY_SETTER(m_firmwareUpdated, firmwareUpdatedChanged)
}
bool DeviceManager::dongleUpdated() const { return m_dongleUpdated; }
void DeviceManager::setDongleUpdated(bool value)
{
    if (m_firmwareCheck)
        m_firmwareCheck->setDongleUpdated(value);
    KBAY_SETTER(m_dongleUpdated, dongleUpdatedChanged)
}
bool DeviceManager::visible() const { return m_visible; }
void DeviceManager::setVisible(bool value) { KBAY_SETTER(m_visible, visibleChanged) }
bool DeviceManager::performanceTest() const { return m_performanceTest; }
void DeviceManager::setPerformanceTest(bool value) { KBAY_SETTER(m_performanceTest, performanceTestChanged) }
QString DeviceManager::deviceName() const { return m_deviceName; }
void DeviceManager::setDeviceName(const QString& value) { KBAY_SETTER(m_deviceName, deviceNameChanged) }
int DeviceManager::deviceType() const { return m_deviceType; }
void DeviceManager::setDeviceType(int value)
{
    if (m_firmwareCheck)
        m_firmwareCheck->setDeviceType(value);
    KBAY_SETTER(m_deviceType, deviceTypeChanged)
}
int DeviceManager::chipType() const { return m_chipType; }
void DeviceManager::setChipType(int value)
{
    if (m_firmwareCheck)
        m_firmwareCheck->setChipType(value);
    KBAY_SETTER(m_chipType, chipTypeChanged)
}
bool DeviceManager::isDeviceResponsive() const { return m_isDeviceResponsive; }
void DeviceManager::setIsDeviceResponsive(bool value)
{
    if (m_firmwareCheck)
        m_firmwareCheck->setIsDeviceResponsive(value);
    KBAY_SETTER(m_isDeviceResponsive, isDeviceResponsiveChanged)
}
bool DeviceManager::isForceUpgrade() const { return m_isForceUpgrade; }
void DeviceManager::setIsForceUpgrade(bool value)
{
    if (m_firmwareCheck)
        m_firmwareCheck->setIsForceUpgrade(value);
    KBAY_SETTER(m_isForceUpgrade, isForceUpgradeChanged)
}
bool DeviceManager::stationEnter() const { return m_stationEnter; }
void DeviceManager::setStationEnter(bool value) { KBAY_SETTER(m_stationEnter, stationEnterChanged) }
QString DeviceManager::connectType() const { return m_connectType; }
bool DeviceManager::profileLoading() const
{
    // Read from the current config manager at each call and not stored here; without a manager
    // nothing counts as loading.
    const ConfigManager* config = PointerCenter::getInstance()->getConfigManager();
    return config && config->isProfileLoading();
}
void DeviceManager::setConnectType(const QString& value) { KBAY_SETTER(m_connectType, connectTypeChanged) }

#undef KBAY_SETTER
