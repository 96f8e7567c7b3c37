#pragma once

#include <QAbstractListModel>
#include <QVector>

// One PC on the LAN that shares the multi-receiver mouse.
struct LanDeviceItem
{
    QString deviceName;
    int deviceID = 0; // receiver slot of the mouse that this PC uses, from 0
    QString ipAddress;
    QString rfAddress;
    int deviceStatus = 0; // 1 online, 0 offline
    bool isSelect = false; // the row of this PC itself
};

// The PCs of the cross-screen page, one row per receiver slot of the mouse.
class HLanDeviceModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum DeviceRoles {
        DeviceNameRole = Qt::UserRole + 1,
        DeviceIdRole,
        IpAddressRole,
        RfAddressRole,
        DeviceStatusRole,
        IsSelectRole
    };
    Q_ENUM(DeviceRoles)

    explicit HLanDeviceModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void append(const LanDeviceItem& item);
    void clear();
    bool swapItems(int from, int to);
    int count() const;

private:
    QVector<LanDeviceItem> m_items;
};
