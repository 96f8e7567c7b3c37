/*
 * The poll thread and the thread this object lives in share the work. Polling stores a fresh list
 * in deviceList under mutex and emits deviceListChanged; the slot for it then compares that list
 * with the records. A vanished record passes through retire, destroyRetired, destroyClosing and
 * deleteClosing, moving from deviceInfoList to m_retired to m_closing, and a new entry gets a
 * record that is opened once the lock is free. mutex guards deviceList against the poll thread,
 * while m_retired, m_closing and m_rebuilding are used without it, so hold and release belong on
 * the handler's own thread.
 */
#include "DeviceHandler.h"

#include "BaseDevice.h"
#include "Clock.h"
#include "DeviceFactory.h"
#include "DeviceInfo.h"
#include "HidBackend.h"
#include "QueryDevice.h"
#include "ReadDataHandler.h"

#include <QMap>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSet>

namespace {

// Models the GUI never lists.
const QSet<QString>& excludedModels()
{
    static const QSet<QString> names = {"Y30PRO", "Y30S", "Y20PRO", "Y20S", "KX90PRO", "RQM600"};
    return names;
}

// Receivers of the 4K variants: through the filter they stand for their base model.
const QSet<QString>& fourKReceivers()
{
    static const QSet<QString> names = {"KX9PRO-4K", "KX9PRO MINI-4K", "KX9AIR LITE-4K", "Y300PRO-4K"};
    return names;
}

// Cuts the name at its first underscore: "Y300PRO_2" gives "Y300PRO", and a name without an
// underscore comes back unchanged.
QString shortName(QString name)
{
    static const QRegularExpression suffix(QStringLiteral("_.*"));
    return name.remove(suffix);
}

// A Bluetooth LE entry is recognised by its serial, which the rebuild stores as deviceAddress, so
// its record survives a change of path. Other entries are recognised by their path alone.
bool matches(const QVariantMap& entry, const DeviceDataInfo& info)
{
    if (entry.value(QStringLiteral("connectType")).toString() == QLatin1String("ble"))
        return entry.value(QStringLiteral("serial")).toString() == info.deviceAddress;
    return entry.value(QStringLiteral("path")).toString() == info.devicePath;
}

// A template because deviceInfoList holds QPointers while the retired, closing and dropped lists
// hold plain pointers. The null test skips a QPointer whose record has been deleted.
template <typename Records>
bool anyMatches(const Records& records, const QVariantMap& entry)
{
    for (const auto& record : records) {
        if (record && matches(entry, record->getDeviceDataInfo()))
            return true;
    }
    return false;
}

} // namespace

DeviceHandler::DeviceHandler(int queryMode, QObject* parent)
    : QThread(parent), queryDevice(std::make_unique<QueryDevice>(queryMode))
{
    // run() emits this signal from the poll thread, so the default connection queues the slot to
    // the thread this object lives in. Emitted on that thread itself, as refreshDeviceList may do,
    // the slot runs before the emit returns.
    connect(this, &DeviceHandler::deviceListChanged, this, &DeviceHandler::onDeviceListChanged);
}

DeviceHandler::~DeviceHandler()
{
    // The loop reads running only between passes, so wait() can last for a whole sleep, up to
    // PausedIntervalMs while scanning is paused. Once it returns, nothing else polls and the lists
    // can be emptied.
    running = false;
    wait();
    // A record sits in just one of the three lists at a time, so joining them deletes none twice.
    QList<DeviceInfo*> records = m_retired + m_closing;
    for (const QPointer<DeviceInfo>& record : qAsConst(deviceInfoList)) {
        if (record)
            records.append(record);
    }
    for (DeviceInfo* record : qAsConst(records)) {
        if (m_reader)
            m_reader->releaseDevice(record->getDevice());
        delete record;
    }
}

void DeviceHandler::setScanEnabled(bool enabled)
{
    // While paused the count is not looked at, and a device swapped for another in that time
    // leaves it the same. Marking a query as due makes the first pass after resuming read the list
    // whatever the count is.
    scanEnabled = enabled;
    if (enabled)
        lastDeviceCount = QueryDue;
}

void DeviceHandler::setFilterDevices(bool filter)
{
    lastDeviceCount = QueryDue;
    filterDevices = filter;
}

QList<QPointer<DeviceInfo>> DeviceHandler::getDeviceInfoList() const
{
    return deviceInfoList;
}

QVariantMap DeviceHandler::getDeviceMap()
{
    return queryDevice->getDeviceMap();
}

void DeviceHandler::setReadDataHandler(ReadDataHandler* reader)
{
    m_reader = reader;
}

DeviceInfo* DeviceHandler::recordOf(BaseDevice* device) const
{
    if (!device)
        return nullptr;
    // Listed and retired records are searched, closing ones are not: those have lost their last
    // holder and are on their way out, so hold() on such a device does nothing and cannot bring
    // the record back.
    for (const QPointer<DeviceInfo>& record : deviceInfoList) {
        if (record && record->getDevice() == device)
            return record;
    }
    for (DeviceInfo* record : m_retired) {
        if (record->getDevice() == device)
            return record;
    }
    return nullptr;
}

void DeviceHandler::hold(BaseDevice* device, QObject* holder)
{
    if (DeviceInfo* record = recordOf(device))
        record->hold(holder);
}

void DeviceHandler::release(BaseDevice* device, QObject* holder)
{
    if (DeviceInfo* record = recordOf(device))
        record->release(holder);
}

void DeviceHandler::run()
{
    // A real count is never negative, so the first pass queries even when no device is present.
    lastDeviceCount = QueryDue;
    while (running) {
        if (!scanEnabled) {
            Clock::current().sleepMs(PausedIntervalMs);
            continue;
        }
        // After a query the next pass follows at once, which picks up a list marked as due again
        // without delay. The thread sleeps only when the count was unchanged.
        if (!pollOnce())
            Clock::current().sleepMs(PollIntervalMs);
    }
}

bool DeviceHandler::pollOnce()
{
    const int count = HidBackend::current().countPresent(QueryDevice::MakerVendorId);
    if (count == lastDeviceCount)
        return false;
    bool changed = false;
    {
        // The lock also covers the reading of the list, so a rebuild on the other thread waits
        // until deviceList is settled.
        QMutexLocker lock(&mutex);
        QVariantList list = queryDevice->getDeviceList();
        if (filterDevices)
            list = filterDeviceList(list);
        // A device that came or went while the list was read makes the list
        // newer than the count: remembering the count would hide that
        // device's next change, which may bring the count back to it. The
        // next pass reads the list again.
        const int after = HidBackend::current().countPresent(QueryDevice::MakerVendorId);
        // With 2 interfaces counted before and 3 after, -1 is stored and the next pass queries
        // again; with 2 and 2, the value 2 is stored and the passes stay cheap until the count
        // moves.
        lastDeviceCount = after == count ? count : QueryDue;
        changed = list.size() != deviceList.size();
        // Equal sizes can still hide a swap: with A and B known and A and C read, C is not among
        // the known paths and the list counts as changed. Only paths are compared, so a different
        // name or type on the same path does not trigger a rebuild.
        if (!changed) {
            QSet<QString> known;
            for (const QVariant& entry : qAsConst(deviceList))
                known.insert(entry.toMap().value(QStringLiteral("path")).toString());
            for (const QVariant& entry : qAsConst(list)) {
                if (!known.contains(entry.toMap().value(QStringLiteral("path")).toString())) {
                    changed = true;
                    break;
                }
            }
        }
        if (changed)
            deviceList = list;
    }
    // Signalled outside the lock: the rebuild on the GUI thread takes it.
    if (changed)
        emit deviceListChanged();
    // True means that a query was made, not that the list differed.
    return true;
}

QVariantList DeviceHandler::filterDeviceList(const QVariantList& list)
{
    // Keyed by model name, so the result is sorted by name whatever order the library reports. An
    // entry with a connect type other than the three handled below is left out.
    QMap<QString, QVariant> byName;
    for (const QVariant& item : list) {
        QVariantMap entry = item.toMap();
        const QString name = entry.value(QStringLiteral("name")).toString();
        const QString connect = entry.value(QStringLiteral("connectType")).toString();
        if (connect == QLatin1String("wired") || connect == QLatin1String("ble")) {
            // A wired or Bluetooth LE entry replaces whatever holds the name, while a wireless one
            // only fills a free name. A mouse that is plugged in while its receiver is attached is
            // thus listed once, as wired, in either order.
            byName.insert(name, entry);
        } else if (connect == QLatin1String("wireless") && !byName.contains(name)) {
            if (fourKReceivers().contains(name)) {
                QString base = name;
                base.remove(QStringLiteral("-4K"));
                // The receiver "KX9PRO-4K" is listed as "KX9PRO". It replaces a plain wireless
                // "KX9PRO" found earlier and keeps a later one out, but gives way to a wired or
                // Bluetooth LE "KX9PRO".
                const bool baseWireless = byName.contains(base)
                    && byName.value(base).toMap().value(QStringLiteral("connectType")).toString()
                        == QLatin1String("wireless");
                if (!byName.contains(base) || baseWireless) {
                    entry.insert(QStringLiteral("name"), base);
                    byName.insert(base, entry);
                }
            } else {
                byName.insert(name, entry);
            }
        }
    }
    return byName.values();
}

void DeviceHandler::onDeviceListChanged()
{
    QList<DeviceInfo*> dropped;
    QList<DeviceInfo*> created;
    bool sizeChanged = false;
    // Retiring may delete a record within this call if nothing has to be waited for. The flag
    // keeps deleteClosing from starting a second rebuild inside this one.
    m_rebuilding = true;
    {
        QMutexLocker lock(&mutex);
        // The loop removes from deviceInfoList, so it walks a copy. The copy's size also serves
        // below to tell whether the list has grown or shrunk.
        const QList<QPointer<DeviceInfo>> snapshot = deviceInfoList;
        for (const QPointer<DeviceInfo>& record : snapshot) {
            if (!record) {
                deviceInfoList.removeAll(record);
                continue;
            }
            bool found = false;
            for (const QVariant& entry : qAsConst(deviceList)) {
                if (matches(entry.toMap(), record->getDeviceDataInfo())) {
                    found = true;
                    break;
                }
            }
            if (!found) {
                deviceInfoList.removeOne(record);
                dropped.append(record);
            }
        }

        for (const QVariant& item : qAsConst(deviceList)) {
            const QVariantMap entry = item.toMap();
            const QString name = entry.value(QStringLiteral("name")).toString();
            const QString connectType = entry.value(QStringLiteral("connectType")).toString();
            const QString model = shortName(name);
            // The model is tested without its suffix, so "Y30S_1" is excluded just like "Y30S".
            if (excludedModels().contains(model))
                continue;
            // A departed record of this device is still held: the device is opened
            // again once that record is gone.
            if (anyMatches(deviceInfoList, entry) || anyMatches(m_retired, entry)
                || anyMatches(m_closing, entry) || anyMatches(dropped, entry))
                continue;
            // The factory gets the full name with its suffix; the record shows the short one.
            BaseDevice* device = DeviceFactory::getDevice(name, connectType);
            if (!device)
                continue; // a model without a device class gets no record
            // The record has no parent: it belongs to the handler's lists until deleteClosing or
            // the destructor deletes it, and the device object goes with it.
            auto* record = new DeviceInfo;
            connect(record, &DeviceInfo::updateDeviceDataInfo, this, &DeviceHandler::updateDeviceDataInfo);
            connect(record, &DeviceInfo::updateInternetDeviceDataInfo, this,
                    &DeviceHandler::updateInternetDeviceDataInfo);
            connect(record, &DeviceInfo::deleteDeviceConfig, this, &DeviceHandler::deleteDeviceConfig);
            connect(record, &DeviceInfo::devicePair, this, &DeviceHandler::devicePairChanged);
            DeviceDataInfo info;
            info.devicePath = entry.value(QStringLiteral("path")).toString();
            info.deviceReportPath = entry.value(QStringLiteral("path_report")).toString();
            info.deviceName = model;
            info.pid = entry.value(QStringLiteral("pid")).toString();
            info.vid = entry.value(QStringLiteral("vid")).toString();
            info.deviceType = entry.value(QStringLiteral("type")).toInt();
            info.connectType = connectType;
            info.deviceAddress = entry.value(QStringLiteral("serial")).toString();
            record->setDeviceDataInfo(info);
            record->setDevice(device);
            deviceInfoList.append(record);
            created.append(record);
        }
        sizeChanged = deviceInfoList.size() != snapshot.size();
    }

    // Retiring and opening wait until the mutex is free, since both can emit signals whose
    // receivers call back, and the mutex is not recursive. New records are already listed when
    // they open, so hold() finds their devices.
    for (DeviceInfo* record : qAsConst(dropped))
        retire(record);
    for (DeviceInfo* record : qAsConst(created))
        record->openDevice();
    m_rebuilding = false;
    // Signalled outside the lock, so the receivers may call back into the handler.
    if (!created.isEmpty() || sizeChanged)
        emit emitDeviceListChanged();
}

void DeviceHandler::retire(DeviceInfo* record)
{
    BaseDevice* device = record->getDevice();
    // Nothing new starts on the device: its queued tasks go first. What it has
    // loaded goes once the worker's running action on it, if any, is over.
    if (m_reader)
        m_reader->releaseDevice(device);
    if (device) {
        // The task may run much later, when the device may already be deleted; the QPointer then
        // turns null and the task does nothing.
        const QPointer<BaseDevice> unloaded(device);
        afterWorker(device, [unloaded] {
            if (unloaded)
                unloaded->unloadDeviceData();
        });
    }
    // The record must be in m_retired and connected before setDropped, because destroyRetired
    // ignores a record it does not find there. Without holders, setDropped emits released at once
    // and the record may be gone when it returns, so nothing may use it afterwards.
    m_retired.append(record);
    connect(record, &DeviceInfo::released, this, [this, record] { destroyRetired(record); });
    record->setDropped(true);
}

void DeviceHandler::destroyRetired(DeviceInfo* record)
{
    // released can be emitted more than once for a record; only the first emission finds it here
    // and goes on.
    if (!m_retired.removeOne(record))
        return;
    m_closing.append(record);
    if (BaseDevice* device = record->getDevice())
        device->afterExchange(this, [this, record] { destroyClosing(record); });
    else
        destroyClosing(record);
}

void DeviceHandler::destroyClosing(DeviceInfo* record)
{
    if (!m_closing.contains(record))
        return;
    // No action of the worker may run on the device when it closes: the record
    // stays among the closing ones (its device gets no second record) until the
    // worker has let go.
    if (m_reader)
        m_reader->releaseDevice(record->getDevice());
    afterWorker(record->getDevice(), [this, record] { deleteClosing(record); });
}

void DeviceHandler::afterWorker(BaseDevice* device, std::function<void()> task)
{
    // Without a reader the task runs before this call returns. As the task may delete the record,
    // callers make this their last use of it.
    if (m_reader)
        m_reader->afterRelease(device, this, std::move(task));
    else
        task();
}

void DeviceHandler::deleteClosing(DeviceInfo* record)
{
    if (!m_closing.removeOne(record))
        return;
    // Copied first, because the record is gone by the time the list is searched for its device.
    const DeviceDataInfo info = record->getDeviceDataInfo();
    delete record;
    if (m_rebuilding)
        return;
    // The same device may be waiting in the list for its record.
    bool waiting = false;
    {
        QMutexLocker lock(&mutex);
        for (const QVariant& entry : qAsConst(deviceList))
            waiting = waiting || matches(entry.toMap(), info);
    }
    // The rebuild skipped this entry while the old record was closing. Nothing else would pick it
    // up, as the device count has not changed since.
    if (waiting)
        onDeviceListChanged();
}

void DeviceHandler::refreshDeviceList()
{
    {
        QMutexLocker lock(&mutex);
        deviceList.clear();
    }
    // Every record is dropped by the now empty list. The query marked as due below then finds,
    // say, 3 entries against 0, so the list counts as changed and the devices get new records.
    emit deviceListChanged();
    scanEnabled = true;
    lastDeviceCount = QueryDue;
}

void DeviceHandler::resetWirelessDevices()
{
    {
        QMutexLocker lock(&mutex);
        for (int i = 0; i < deviceList.size(); ++i) {
            if (deviceList.at(i).toMap().value(QStringLiteral("connectType")).toString()
                == QLatin1String("wireless")) {
                deviceList.removeAt(i);
                break;
            }
        }
    }
    // Emitted after the lock is released: on the handler's own thread the slot runs at once and
    // takes the same mutex, which would deadlock.
    emit deviceListChanged();
}
