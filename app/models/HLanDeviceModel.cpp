/*
 * Holds the LAN PCs as rows that views can read by role but not edit, as setData() is not
 * overridden. The list is built with append(), emptied with clear() and reordered with
 * swapItems().
 */
#include "HLanDeviceModel.h"

#include <utility>

HLanDeviceModel::HLanDeviceModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

int HLanDeviceModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_items.size();
}

QVariant HLanDeviceModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_items.size())
        return {};
    const LanDeviceItem& item = m_items.at(index.row());
    switch (role) {
    case DeviceNameRole: return item.deviceName;
    case DeviceIdRole: return item.deviceID;
    case IpAddressRole: return item.ipAddress;
    case RfAddressRole: return item.rfAddress;
    case DeviceStatusRole: return item.deviceStatus;
    case IsSelectRole: return item.isSelect;
    default: return {};
    }
}

QHash<int, QByteArray> HLanDeviceModel::roleNames() const
{
    return {
        {DeviceNameRole, "deviceName"},
        {DeviceIdRole, "deviceID"},
        {IpAddressRole, "ipAddress"},
        {RfAddressRole, "rfAddress"},
        {DeviceStatusRole, "deviceStatus"},
        {IsSelectRole, "isSelect"},
    };
}

void HLanDeviceModel::append(const LanDeviceItem& item)
{
    const int row = m_items.size();
    beginInsertRows(QModelIndex(), row, row);
    m_items.append(item);
    endInsertRows();
}

void HLanDeviceModel::clear()
{
    // Besides sparing the views a signal, this keeps the last row passed to beginRemoveRows() from
    // being -1.
    if (m_items.isEmpty())
        return;
    beginRemoveRows(QModelIndex(), 0, m_items.size() - 1);
    m_items.clear();
    endRemoveRows();
}

// Exchanges two whole records, so each deviceID moves with its PC: A, B, C with 0 and 2 becomes C,
// B, A. Equal or out-of-range rows return false and leave the views alone.
bool HLanDeviceModel::swapItems(int from, int to)
{
    if (from < 0 || to < 0 || from >= m_items.size() || to >= m_items.size() || from == to)
        return false;
    beginResetModel();
    std::swap(m_items[from], m_items[to]);
    endResetModel();
    return true;
}

int HLanDeviceModel::count() const
{
    return m_items.size();
}
