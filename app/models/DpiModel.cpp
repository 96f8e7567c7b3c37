/*
 * Holds the DPI levels as rows of a Qt list model that can be read and edited by role. The list is
 * replaced whole by setDpiList() or changed by one row through append() and deleteAtIndex(). Row
 * lookups check the range first and report a bad row to ListModelLog.
 */
#include "DpiModel.h"

#include "ListModelLog.h"

DpiModel::DpiModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

int DpiModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_levels.size();
}

QVariant DpiModel::data(const QModelIndex& index, int role) const
{
    const int row = index.row();
    if (row < 0 || row >= m_levels.size()) {
        ListModelLog::invalidIndex("DpiModel::data", row);
        return {};
    }
    const DpiInfo& level = m_levels.at(row);
    switch (role) {
    case IdRole: return level.id;
    case DpiXRole: return level.dpiX;
    case DpiYRole: return level.dpiY;
    case OpenXYRole: return level.openXY;
    default:
        ListModelLog::invalidRole("DpiModel::data", role);
        return {};
    }
}

// Unlike DeviceModel, this signals even when the value is the same. toInt() gives 0 for a value it
// cannot convert, and that 0 is stored.
bool DpiModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const int row = index.row();
    if (row < 0 || row >= m_levels.size()) {
        ListModelLog::invalidIndex("DpiModel::setData", row);
        return false;
    }
    DpiInfo& level = m_levels[row];
    switch (role) {
    case IdRole: level.id = value.toInt(); break;
    case DpiXRole: level.dpiX = value.toInt(); break;
    case DpiYRole: level.dpiY = value.toInt(); break;
    case OpenXYRole: level.openXY = value.toBool(); break;
    default:
        ListModelLog::invalidRole("DpiModel::setData", role);
        return false;
    }
    emit dataChanged(index, index, {role});
    return true;
}

QHash<int, QByteArray> DpiModel::roleNames() const
{
    return {
        {IdRole, "Id"},
        {DpiXRole, "DpiX"},
        {DpiYRole, "DpiY"},
        {OpenXYRole, "OpenXY"},
    };
}

void DpiModel::setDpiList(const QVector<DpiInfo>& list)
{
    // The new list may differ in length and in every row, so a reset is announced rather than
    // single rows.
    beginResetModel();
    m_levels = list;
    endResetModel();
}

QVector<DpiInfo> DpiModel::dpiList() const
{
    return m_levels;
}

void DpiModel::append(int dpiX, int dpiY, bool openXY)
{
    const int row = m_levels.size();
    beginInsertRows(QModelIndex(), row, row);
    // The row number before the insertion becomes the id: with three levels present, the new one
    // gets id 3. Address a level by its row, not by this id.
    m_levels.append({row, dpiX, dpiY, openXY});
    endInsertRows();
}

DpiInfo DpiModel::get(int index) const
{
    if (index < 0 || index >= m_levels.size()) {
        ListModelLog::invalidIndex("DpiModel::get", index);
        // The default level has -1 for its id and both DPI values.
        return {};
    }
    return m_levels.at(index);
}

bool DpiModel::deleteAtIndex(int index)
{
    // The test is `<= 0`, not `< 0`, which is what keeps row 0.
    if (index <= 0 || index >= m_levels.size()) {
        ListModelLog::invalidIndex("DpiModel::deleteAtIndex", index);
        return false;
    }
    beginRemoveRows(QModelIndex(), index, index);
    m_levels.removeAt(index);
    endRemoveRows();
    return true;
}
