#include "SubConfigModel.h"

#include "ListModelLog.h"

SubConfigModel::SubConfigModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

SubConfigModel::SubConfigModel(const SubConfigModel& other)
    : QAbstractListModel(other.parent())
    , m_configs(other.m_configs)
{
}

SubConfigModel& SubConfigModel::operator=(const SubConfigModel& other)
{
    if (this == &other)
        return *this;
    beginResetModel();
    m_configs = other.m_configs;
    endResetModel();
    return *this;
}

int SubConfigModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_configs.size();
}

QVariant SubConfigModel::data(const QModelIndex& index, int role) const
{
    const int row = index.row();
    if (row < 0 || row >= m_configs.size()) {
        ListModelLog::invalidIndex("SubConfigModel::data", row);
        return {};
    }
    const SubConfigInfo& info = m_configs.at(row);
    switch (role) {
    case DeviceNameRole: return info.deviceName;
    case DeviceTypeRole: return info.deviceType;
    case ConfigIdRole: return info.configID;
    case ConfigNameRole: return info.configName;
    default:
        ListModelLog::invalidRole("SubConfigModel::data", role);
        return {};
    }
}

bool SubConfigModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const int row = index.row();
    if (row < 0 || row >= m_configs.size()) {
        ListModelLog::invalidIndex("SubConfigModel::setData", row);
        return false;
    }
    SubConfigInfo& info = m_configs[row];
    switch (role) {
    case DeviceNameRole: info.deviceName = value.toString(); break;
    case DeviceTypeRole: info.deviceType = value.toInt(); break;
    case ConfigIdRole: info.configID = value.toInt(); break;
    case ConfigNameRole: info.configName = value.toString(); break;
    default:
        ListModelLog::invalidRole("SubConfigModel::setData", role);
        return false;
    }
    emit dataChanged(index, index, {role});
    return true;
}

QHash<int, QByteArray> SubConfigModel::roleNames() const
{
    return {
        {DeviceNameRole, "deviceName"},
        {DeviceTypeRole, "deviceType"},
        {ConfigIdRole, "configID"},
        {ConfigNameRole, "configName"},
    };
}

void SubConfigModel::append(const QString& deviceName, int deviceType, int configID, const QString& configName)
{
    const int row = m_configs.size();
    beginInsertRows(QModelIndex(), row, row);
    m_configs.append({deviceName, deviceType, configID, configName});
    endInsertRows();
}

SubConfigInfo SubConfigModel::find(const QString& deviceName, int deviceType) const
{
    for (const SubConfigInfo& info : m_configs) {
        if (info.deviceName == deviceName && info.deviceType == deviceType)
            return info;
    }
    return {};
}

void SubConfigModel::updateConfig(const QString& deviceName, int deviceType, int configID, const QString& configName)
{
    bool matched = false;
    for (int row = 0; row < m_configs.size(); ++row) {
        SubConfigInfo& info = m_configs[row];
        if (info.deviceName != deviceName || info.deviceType != deviceType)
            continue;
        info.configID = configID;
        info.configName = configName;
        matched = true;
        const QModelIndex changed = index(row, 0);
        emit dataChanged(changed, changed, {ConfigIdRole, ConfigNameRole});
    }
    if (!matched)
        append(deviceName, deviceType, configID, configName);
}

void SubConfigModel::removeAtIndex(int index)
{
    if (index < 0 || index >= m_configs.size()) {
        ListModelLog::invalidIndex("SubConfigModel::removeAtIndex", index);
        return;
    }
    beginRemoveRows(QModelIndex(), index, index);
    m_configs.removeAt(index);
    endRemoveRows();
}
