#pragma once

#include "DeviceDataInfo.h"

#include <QAbstractListModel>
#include <QVariantMap>
#include <QVector>

// The device list of the main window and of the pairing page: one row per open
// device, plus the advertisement cards of the home page (deviceType 99). The cards
// are rows, not devices: code that walks the devices uses isDeviceRow() or
// connectedDevices(), never every row.
class DeviceModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count WRITE setCount NOTIFY countChanged)
public:
    enum Roles {
        DevicePathRole = 0,
        DeviceReportPathRole,
        DeviceNameRole,
        DeviceTypeRole,
        ConnectTypeRole,
        ConnectStateRole,
        BatteryValueRole,
        ImageSourceRole,
        TypeImageSourceRole,
        IsOpenRole,
        BatteryStatusRole,
        CurConfigNameRole,
        OldDeviceNameRole,
        OldDeviceTypeRole,
        ImageSourceDarkRole,
        SubTitleRole,
        ImageUrlsRole,
        JumpUrlsRole
    };
    Q_ENUM(Roles)

    explicit DeviceModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const;
    void setCount(int count);

    void setDataAt(int row, const QVariant& value, int role);
    Q_INVOKABLE void setCurrentIndex(int currentIndex);
    Q_INVOKABLE int currentIndex() const;
    Q_INVOKABLE QVariantMap get(int index) const;
    // True for a row that is a device, false for an advertisement card or a row
    // out of range. The tray menu asks this before it makes a device entry of a row.
    Q_INVOKABLE bool isDeviceRow(int row) const;

    void append(const DeviceDataInfo& info);
    void insertAtIndex(int index, const DeviceDataInfo& info);
    void removeAtIndex(int index);
    // Removes the first device row with this path; advertisement cards are never
    // matched, so a card without a path survives the removal of a path-less device.
    void removeByDevicePath(const QString& path);
    bool modifyAtIndex(int index, const DeviceDataInfo& info);
    // The device rows become `rows`, in that order, before the advertisement
    // cards, changed in place: a device row whose path is not among them is
    // removed, a new one inserted, one whose record changed told as changed; the
    // rows that stay the same keep their delegates.
    void setDeviceRows(const QVector<DeviceDataInfo>& rows);
    void clear();

    QVector<DeviceDataInfo> deviceList() const;
    // The device rows only, in row order, without the advertisement cards.
    QVector<DeviceDataInfo> connectedDevices() const;
    DeviceDataInfo deviceAt(int index) const;

signals:
    void countChanged();

private:
    QVector<DeviceDataInfo> m_devices;
    int m_currentIndex = -1;
    int m_count = 0;
};
