/*
 * Lists the profiles of a device for Qt views and keeps pairs of mouse and keyboard profile ids in
 * a second, separate list. Changes to the profile rows are signalled to the views; the pairs are
 * stored silently and read back through mixedConfigs(). Out-of-range positions are ignored without
 * a log entry.
 */
#include "ConfigureModel.h"

ConfigureModel::ConfigureModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

int ConfigureModel::rowCount(const QModelIndex& parent) const
{
    // A list: no row has rows below it.
    return parent.isValid() ? 0 : m_configs.size();
}

QVariant ConfigureModel::data(const QModelIndex& index, int role) const
{
    const int row = index.row();
    if (row < 0 || row >= m_configs.size())
        return {};
    const DeviceConfigInfo& config = m_configs.at(row);
    switch (role) {
    case NameRole: return config.name;
    case IdRole: return config.id;
    case ConfigTypeRole: return config.configType;
    default: return {};
    }
}

bool ConfigureModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const int row = index.row();
    if (row < 0 || row >= m_configs.size())
        return false;
    DeviceConfigInfo& config = m_configs[row];
    switch (role) {
    case NameRole: config.name = value.toString(); break;
    case IdRole: config.id = value.toInt(); break;
    case ConfigTypeRole: config.configType = value.toInt(); break;
    default: return false;
    }
    emit dataChanged(index, index, {role});
    return true;
}

QHash<int, QByteArray> ConfigureModel::roleNames() const
{
    return {
        {IdRole, "id"},
        {NameRole, "name"},
        {ConfigTypeRole, "configType"},
        {MouseConfigIdRole, "mouseConfigId"},
        {KeyboardConfigIdRole, "keyboardConfigId"},
    };
}

void ConfigureModel::addItem(int id, const QString& name, int configType)
{
    const int row = m_configs.size();
    beginInsertRows(QModelIndex(), row, row);
    m_configs.append({id, name, configType});
    endInsertRows();
}

// Pairs are appended unchecked: neither id has to match a row, and a repeated pair is stored
// again.
void ConfigureModel::addMixedConfig(int mouseConfigId, int keyboardConfigId)
{
    m_mixedConfigs.append({mouseConfigId, keyboardConfigId});
}

void ConfigureModel::removeItem(int index)
{
    if (index < 0 || index >= m_configs.size())
        return;
    beginRemoveRows(QModelIndex(), index, index);
    m_configs.removeAt(index);
    endRemoveRows();
}

// The profile's type stays as it is: a row {5, "A", 1} updated with id 7 and name "B" becomes {7,
// "B", 1}.
void ConfigureModel::updateItem(int index, int id, const QString& name)
{
    if (index < 0 || index >= m_configs.size())
        return;
    // this-> is needed because the parameter index hides the method of that name.
    const QModelIndex row = this->index(index, 0);
    // Each call sends its own dataChanged, so a view reacting to the first sees the new id with
    // the old name.
    setData(row, id, IdRole);
    setData(row, name, NameRole);
}

void ConfigureModel::clear()
{
    beginResetModel();
    m_configs.clear();
    endResetModel();
}

// Returns a copy, so changing the result does not affect the model.
QVector<MixedConfigInfo> ConfigureModel::mixedConfigs() const
{
    return m_mixedConfigs;
}
