#pragma once

#include "DeviceDataInfo.h"

#include <QList>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QVariantList>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <memory>

class BaseDevice;
class DeviceInfo;
class QueryDevice;
class ReadDataHandler;

// Watches which of the maker's devices are attached and keeps one opened record
// (DeviceInfo) per entry of its device list. run() polls the cheap count of
// present device interfaces and asks the device library for the full list only
// when the count changes; the records are rebuilt on the GUI thread.
//
// A record that leaves the list has its device's queued tasks dropped at once,
// and nothing new starts on it; the GUI thread never waits for the request
// worker. The device is unloaded once the worker's running action on it, if any,
// is over; the record is destroyed, closing its device, when its last holder
// lets go, no exchange of its device runs on this thread (a Bluetooth LE
// exchange processes the thread's events while it waits, so a list change can
// arrive inside one) and the worker has let go of it. Until then a device
// re-attached on the same path gets no second record, so that no device is ever
// opened twice.
class DeviceHandler : public QThread
{
    Q_OBJECT
public:
    static constexpr int PollIntervalMs = 50;
    static constexpr int PausedIntervalMs = 500;

    explicit DeviceHandler(int queryMode, QObject* parent = nullptr);
    ~DeviceHandler() override;

    void setScanEnabled(bool enabled);
    void setFilterDevices(bool filter);
    void refreshDeviceList();
    void resetWirelessDevices();
    QList<QPointer<DeviceInfo>> getDeviceInfoList() const;
    QVariantMap getDeviceMap();
    // The worker whose tasks on a departing device are dropped, and whose running
    // action on it is waited for (without blocking) before it closes. It stops
    // before this object goes, which closes the records left.
    void setReadDataHandler(ReadDataHandler* reader);
    // A manager keeps the device object of a record, listed or departed, until it
    // releases it (or is destroyed).
    void hold(BaseDevice* device, QObject* holder);
    void release(BaseDevice* device, QObject* holder);
    // One pass of the poll loop on the calling thread: counts, and queries when
    // the count changed or a query is due. True when it queried.
    bool pollOnce();
    // Records that have left the list but still have holders.
    int retiredRecordCount() const { return m_retired.size(); }

    // At most one entry per model name (Algorithm of the model filter).
    static QVariantList filterDeviceList(const QVariantList& list);

signals:
    void deviceListChanged();
    void emitDeviceListChanged();
    void updateDeviceDataInfo(DeviceDataInfo dataInfo);
    void updateInternetDeviceDataInfo(DeviceDataInfo dataInfo, int mousePid, bool connectStatus);
    void devicePairChanged();
    void deleteDeviceConfig(QString deviceName, int configID);

protected:
    void run() override;

private:
    void onDeviceListChanged();
    void retire(DeviceInfo* record);
    void destroyRetired(DeviceInfo* record);
    void destroyClosing(DeviceInfo* record);
    void deleteClosing(DeviceInfo* record);
    // Runs `task` once the request worker's running action, if any, no longer
    // uses `device`.
    void afterWorker(BaseDevice* device, std::function<void()> task);
    DeviceInfo* recordOf(BaseDevice* device) const;

    // Forces the next poll to query.
    static constexpr int QueryDue = -1;

    QMutex mutex;
    std::unique_ptr<QueryDevice> queryDevice;
    QVariantList deviceList;
    QList<QPointer<DeviceInfo>> deviceInfoList;
    std::atomic<int> lastDeviceCount{QueryDue};
    std::atomic<bool> scanEnabled{true};
    std::atomic<bool> filterDevices{true};
    std::atomic<bool> running{true};
    QList<DeviceInfo*> m_retired;
    // Records without holders that wait for their device's running exchange.
    QList<DeviceInfo*> m_closing;
    QPointer<ReadDataHandler> m_reader;
    bool m_rebuilding = false;
};
