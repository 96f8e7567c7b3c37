/*
 * Holds the light modes as rows of id, name and type, read and edited by role. The list is
 * replaced whole by setLightModeList() or built up with append() after clear(). Changes are
 * announced to the views as a reset, a row insertion or removal, or dataChanged.
 */
#include "LightModeModel.h"

#include "ListModelLog.h"

LightModeModel::LightModeModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

int LightModeModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_modes.size();
}

QVariant LightModeModel::data(const QModelIndex& index, int role) const
{
    const int row = index.row();
    if (row < 0 || row >= m_modes.size()) {
        ListModelLog::invalidIndex("LightModeModel::data", row);
        return {};
    }
    const LightModeInfo& mode = m_modes.at(row);
    switch (role) {
    case IdRole: return mode.id;
    case NameRole: return mode.name;
    case TypeRole: return mode.type;
    default:
        ListModelLog::invalidRole("LightModeModel::data", role);
        return {};
    }
}

bool LightModeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const int row = index.row();
    if (row < 0 || row >= m_modes.size()) {
        ListModelLog::invalidIndex("LightModeModel::setData", row);
        return false;
    }
    LightModeInfo& mode = m_modes[row];
    switch (role) {
    case IdRole: mode.id = value.toInt(); break;
    case NameRole: mode.name = value.toString(); break;
    case TypeRole: mode.type = value.toInt(); break;
    default:
        ListModelLog::invalidRole("LightModeModel::setData", role);
        return false;
    }
    // Sent for an equal value too; naming the role lets views refresh just that field.
    emit dataChanged(index, index, {role});
    return true;
}

QHash<int, QByteArray> LightModeModel::roleNames() const
{
    return {
        {IdRole, "id"},
        {NameRole, "name"},
        {TypeRole, "type"},
    };
}

void LightModeModel::setLightModeList(const QVector<LightModeInfo>& list)
{
    beginResetModel();
    m_modes = list;
    endResetModel();
}

void LightModeModel::append(int id, const QString& name, int type)
{
    const int row = m_modes.size();
    beginInsertRows(QModelIndex(), row, row);
    // The id comes from the caller and is not checked against the ids present, so it need not
    // match the row number as in DpiModel.
    m_modes.append({id, name, type});
    endInsertRows();
}

LightModeInfo LightModeModel::get(int index) const
{
    // A bad row gives a default record without a log entry, whereas deleteAtIndex() reports it.
    if (index < 0 || index >= m_modes.size())
        return {};
    return m_modes.at(index);
}

void LightModeModel::clear()
{
    beginResetModel();
    m_modes.clear();
    endResetModel();
}

bool LightModeModel::deleteAtIndex(int index)
{
    // Row 0 can be deleted here, unlike in DpiModel. The check precedes beginRemoveRows(), so a
    // refused call leaves the views untouched.
    if (index < 0 || index >= m_modes.size()) {
        ListModelLog::invalidIndex("LightModeModel::deleteAtIndex", index);
        return false;
    }
    beginRemoveRows(QModelIndex(), index, index);
    m_modes.removeAt(index);
    endRemoveRows();
    return true;
}
