/*
 * Keeps a list of device records in step with what the query object enumerates. The timer and
 * refreshDeviceList() both lead to scan(), which drops records without a matching entry, then
 * creates, watches and opens devices for the new ones. Signals from those devices flow back into
 * their records through the handlers set up in watchDevice(). A dropped device object is unloaded
 * and parked, and is deleted only in the destructor.
 */
#include "HidDeviceSource.h"

#include "BaseDevice.h"
#include "ClockTimer.h"
#include "DeviceFactory.h"
#include "QueryDevice.h"

#include <QRegularExpression>

HidDeviceSource::HidDeviceSource(int queryMode, QObject* parent)
    : DeviceRecordSource(parent)
    , m_query(new QueryDevice(queryMode))
{
}

// Both lists hold QPointers, so a device already deleted elsewhere reads as null here and deleting
// it does nothing.
HidDeviceSource::~HidDeviceSource()
{
    if (m_timer)
        m_timer->stop();
    for (const Record& record : qAsConst(m_records))
        delete record.device.data();
    for (const QPointer<BaseDevice>& device : qAsConst(m_dropped))
        delete device.data();
}

void HidDeviceSource::start()
{
    if (!m_timer) {
        m_timer = new ClockTimer(this);
        m_timer->setInterval(ScanIntervalMs);
        connect(m_timer, &ClockTimer::timeout, this, &HidDeviceSource::scan);
    }
    m_timer->start();
    // Queued, so start() returns before any enumeration; without this call the first list would
    // come only after a full timer interval.
    QMetaObject::invokeMethod(this, &HidDeviceSource::scan, Qt::QueuedConnection);
}

QVector<DeviceRecordEntry> HidDeviceSource::deviceRecords() const
{
    QVector<DeviceRecordEntry> entries;
    for (const Record& record : m_records) {
        // A record whose device object was deleted elsewhere is left out, so the result can be
        // shorter than m_records.
        if (record.device)
            entries.append({record.info, record.device});
    }
    return entries;
}

// Replaces the whole info, including the open flag and battery values, and emits nothing. Keep
// devicePath intact: matches() compares it for devices that are not ble, so a changed path makes
// the next scan drop the record. An unknown device is ignored.
void HidDeviceSource::storeDeviceDataInfo(BaseDevice* device, const DeviceDataInfo& info)
{
    for (Record& record : m_records) {
        if (record.device == device) {
            record.info = info;
            return;
        }
    }
}

QVariantMap HidDeviceSource::getDeviceMap() const
{
    return m_query->getDeviceMap();
}

void HidDeviceSource::setFilterDevices(bool filter)
{
    m_filterDevices = filter;
}

bool HidDeviceSource::filterDevices() const
{
    return m_filterDevices;
}

// The timer keeps ticking while this is off; scan() just returns early, so the existing records
// stay as they are.
void HidDeviceSource::setScanEnabled(bool enabled)
{
    m_scanEnabled = enabled;
}

bool HidDeviceSource::scanEnabled() const
{
    return m_scanEnabled;
}

// Entries of type ble are recognised by serial, all others by path. The type is taken from the
// listed entry, not from the record.
bool HidDeviceSource::matches(const Record& record, const QVariantMap& entry) const
{
    if (entry.value(QStringLiteral("connectType")).toString() == QLatin1String("ble"))
        return entry.value(QStringLiteral("serial")).toString() == record.serial;
    return entry.value(QStringLiteral("path")).toString() == record.info.devicePath;
}

void HidDeviceSource::dropRecord(int index)
{
    // The record leaves the list before its device is unloaded, so a signal sent during unloading
    // finds no record to change. Callers announce the change themselves.
    Record record = m_records.takeAt(index);
    if (record.device) {
        record.device->unloadDeviceData();
        m_dropped.append(record.device);
    }
}

void HidDeviceSource::resetWirelessDevices()
{
    // Stops after the first wireless record. If its device is still listed, the next scan finds no
    // match and opens a fresh object for it.
    for (int i = 0; i < m_records.size(); ++i) {
        if (m_records.at(i).info.connectType == QLatin1String("wireless")) {
            dropRecord(i);
            emit emitDeviceListChanged();
            return;
        }
    }
}

void HidDeviceSource::refreshDeviceList()
{
    const bool any = !m_records.isEmpty();
    while (!m_records.isEmpty())
        dropRecord(0);
    // A refresh also ends a pause set through setScanEnabled(false), otherwise the queued scan
    // would return at once and the list would stay empty.
    m_scanEnabled = true;
    if (any)
        emit emitDeviceListChanged();
    QMetaObject::invokeMethod(this, &HidDeviceSource::scan, Qt::QueuedConnection);
}

void HidDeviceSource::watchDevice(BaseDevice* device)
{
    connect(device, &BaseDevice::emitOpenDeviceSucceed, this, [this, device] {
        for (Record& record : m_records) {
            if (record.device == device)
                record.info.isOpen = true;
        }
    });
    connect(device, &BaseDevice::emitCustomChange, this, [this, device](const QVariantMap& data) {
        for (Record& record : m_records) {
            if (record.device != device)
                continue;
            // Only the values present in the change are taken over; the update signal follows even
            // when neither is there.
            if (data.contains(QStringLiteral("BatStatus")))
                record.info.batteryStatus = data.value(QStringLiteral("BatStatus")).toInt();
            if (data.contains(QStringLiteral("Electricity")))
                record.info.batteryValue = data.value(QStringLiteral("Electricity")).toString();
            emit updateDeviceDataInfo(record.info);
        }
    });
}

void HidDeviceSource::scan()
{
    if (!m_scanEnabled)
        return;
    const QVariantList list = m_query->getDeviceList();
    bool changed = false;
    // Runs backwards because dropRecord() removes the entry at i, which would shift the indexes
    // still to be visited.
    for (int i = m_records.size() - 1; i >= 0; --i) {
        bool present = false;
        for (const QVariant& item : list)
            present = present || matches(m_records.at(i), item.toMap());
        if (!present) {
            dropRecord(i);
            changed = true;
        }
    }
    QList<BaseDevice*> created;
    for (const QVariant& item : list) {
        const QVariantMap entry = item.toMap();
        bool known = false;
        // Records added earlier in this pass are checked too, so two entries with the same path
        // give one record.
        for (const Record& record : qAsConst(m_records))
            known = known || matches(record, entry);
        if (known)
            continue;
        const QString name = entry.value(QStringLiteral("name")).toString();
        const QString connectType = entry.value(QStringLiteral("connectType")).toString();
        BaseDevice* device = DeviceFactory::getDevice(name, connectType);
        // An entry the factory has no device for gets no record and is tried again on the next
        // scan.
        if (!device)
            continue;
        Record record;
        record.info.devicePath = entry.value(QStringLiteral("path")).toString();
        record.info.deviceReportPath = entry.value(QStringLiteral("path_report")).toString();
        // Cuts the name at its first underscore, so "A_B_C" becomes "A"; the factory was given the
        // full name.
        record.info.deviceName = QString(name).remove(QRegularExpression(QStringLiteral("_.*")));
        record.info.deviceType = entry.value(QStringLiteral("type")).toInt();
        record.info.connectType = connectType;
        // The ids are stored as decimal text: 0x418A becomes "16778".
        record.info.pid = QString::number(entry.value(QStringLiteral("pid")).toInt());
        record.info.vid = QString::number(entry.value(QStringLiteral("vid")).toInt());
        record.serial = entry.value(QStringLiteral("serial")).toString();
        record.device = device;
        watchDevice(device);
        m_records.append(record);
        created.append(device);
        changed = true;
    }
    // Opening waits until all new records are listed and watched, so a device that reports success
    // during openDevice() already has a record to mark.
    for (int i = 0; i < m_records.size(); ++i) {
        const Record& record = m_records.at(i);
        if (created.contains(record.device.data()))
            record.device->openDevice(record.info.devicePath, record.info.deviceReportPath, record.serial,
                                      record.info.connectType);
    }
    if (changed)
        emit emitDeviceListChanged();
}
