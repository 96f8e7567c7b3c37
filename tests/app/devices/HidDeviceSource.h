#pragma once

#include "DeviceRecordSource.h"

#include <QList>

#include <memory>

class ClockTimer;
class QueryDevice;

// The device records taken straight from the device library's enumeration on the
// GUI thread: each scan lists the maker's devices, drops the records whose device
// has gone, and creates and opens a device object for each new one. Used while the
// data pipeline's enumeration thread is not attached; it keeps no model filter.
class HidDeviceSource : public DeviceRecordSource
{
    Q_OBJECT
public:
    static constexpr int ScanIntervalMs = 1000;

    explicit HidDeviceSource(int queryMode, QObject* parent = nullptr);
    ~HidDeviceSource() override;

    QVector<DeviceRecordEntry> deviceRecords() const override;
    void storeDeviceDataInfo(BaseDevice* device, const DeviceDataInfo& info) override;
    QVariantMap getDeviceMap() const override;
    void setFilterDevices(bool filter) override;
    void setScanEnabled(bool enabled) override;
    void resetWirelessDevices() override;
    void refreshDeviceList() override;
    void start() override;

    bool filterDevices() const;
    bool scanEnabled() const;

public slots:
    // One enumeration; emits emitDeviceListChanged when records came or went.
    void scan();

private:
    struct Record
    {
        DeviceDataInfo info;
        QString serial;
        QPointer<BaseDevice> device;
    };
    bool matches(const Record& record, const QVariantMap& entry) const;
    void dropRecord(int index);
    void watchDevice(BaseDevice* device);

    std::unique_ptr<QueryDevice> m_query;
    QList<Record> m_records;
    // Device objects whose record was dropped: others may still hold them, so
    // they live until the source goes.
    QList<QPointer<BaseDevice>> m_dropped;
    ClockTimer* m_timer = nullptr;
    bool m_scanEnabled = true;
    bool m_filterDevices = true;
};
