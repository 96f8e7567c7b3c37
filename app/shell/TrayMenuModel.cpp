/*
 * Holds the menu's rows in one vector and serves them to a Qt view by role. Changes to the vector
 * are announced to the views, either as a row insertion or removal, as a full reset, or as
 * dataChanged for a single switch. Row numbers are positions in the vector, so they shift when
 * rows are inserted or removed; buttonIndex is plain row data and is not used for lookup here.
 */
#include "TrayMenuModel.h"

TrayMenuModel::TrayMenuModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

int TrayMenuModel::rowCount(const QModelIndex& parent) const
{
    // A list: no row has rows below it.
    return parent.isValid() ? 0 : m_rows.size();
}

QVariant TrayMenuModel::data(const QModelIndex& index, int role) const
{
    // An index kept from before rows were removed can lie past the end; it reads as an invalid
    // QVariant.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const TrayMenuItem& row = m_rows.at(index.row());
    switch (role) {
    case GroupRole:
        return row.group;
    case ButtonIndexRole:
        return row.buttonIndex;
    case TypeImageRole:
        return row.typeImage;
    case NameRole:
        return row.name;
    case BatteryRole:
        return row.battery;
    case ConnectTypeRole:
        return row.connectType;
    case BatteryStatusRole:
        return row.batteryStatus;
    case CurConfigNameRole:
        return row.curConfigName;
    case IsActiveRole:
        return row.isActive;
    default:
        return {};
    }
}

QHash<int, QByteArray> TrayMenuModel::roleNames() const
{
    // Built once on the first call and shared by all models; the strings are the names a QML
    // delegate reads, so renaming one breaks its bindings.
    static const QHash<int, QByteArray> names{
        {GroupRole, "group"},
        {ButtonIndexRole, "buttonIndex"},
        {TypeImageRole, "type_image"},
        {NameRole, "name"},
        {BatteryRole, "battery"},
        {ConnectTypeRole, "connect_type"},
        {BatteryStatusRole, "batteryStatus"},
        {CurConfigNameRole, "curConfigName"},
        {IsActiveRole, "isActive"},
    };
    return names;
}

void TrayMenuModel::addItem(const QString& group, int buttonIndex, const QString& typeImage, const QString& name,
                            const QString& battery, const QString& connectType, int batteryStatus,
                            const QString& curConfigName, bool isActive)
{
    // The old size is the new row's position: with three rows present, the new one is row 3.
    const int row = m_rows.size();
    beginInsertRows(QModelIndex(), row, row);
    m_rows.append(TrayMenuItem{group, buttonIndex, typeImage, name, battery, connectType, batteryStatus,
                               curConfigName, isActive});
    endInsertRows();
}

void TrayMenuModel::insertItem(const QString& group, int buttonIndex, const QString& typeImage, const QString& name,
                               const QString& battery, const QString& connectType, int batteryStatus,
                               const QString& curConfigName, bool isActive)
{
    // Repeated calls put the newest row first: after a command C, inserting A and then B gives C,
    // B, A.
    const int row = m_rows.isEmpty() ? 0 : 1;
    beginInsertRows(QModelIndex(), row, row);
    m_rows.insert(row, TrayMenuItem{group, buttonIndex, typeImage, name, battery, connectType, batteryStatus,
                                    curConfigName, isActive});
    endInsertRows();
}

void TrayMenuModel::removeItem(int index)
{
    if (index < 0 || index >= m_rows.size())
        return;
    beginRemoveRows(QModelIndex(), index, index);
    m_rows.remove(index);
    endRemoveRows();
}

void TrayMenuModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void TrayMenuModel::updateActiveState(int index, bool isActive)
{
    // A switch already in the wanted state emits nothing, so a view writing its own state back
    // starts no further round.
    if (index < 0 || index >= m_rows.size() || m_rows.at(index).isActive == isActive)
        return;
    m_rows[index].isActive = isActive;
    const QModelIndex changed = this->index(index, 0);
    emit dataChanged(changed, changed, {IsActiveRole});
}

void TrayMenuModel::updateActiveStates(int activeIndex, bool checked)
{
    beginResetModel();
    // activeIndex is a row position. With four rows, (2, true) leaves only row 2 active; checked
    // false, or an index outside the rows, turns them all off.
    for (int i = 0; i < m_rows.size(); ++i)
        m_rows[i].isActive = checked && i == activeIndex;
    endResetModel();
}

void TrayMenuModel::setActiveDeviceByName(const QString& deviceName)
{
    beginResetModel();
    // Command rows are compared as well, and an empty deviceName matches the rows whose name is
    // empty.
    for (TrayMenuItem& row : m_rows)
        row.isActive = row.name == deviceName;
    endResetModel();
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(m_rows.size() - 1, 0), {IsActiveRole});
}

void TrayMenuModel::removeDeviceItems()
{
    beginResetModel();
    QVector<TrayMenuItem> kept;
    for (const TrayMenuItem& row : qAsConst(m_rows)) {
        if (row.group != QLatin1String("1"))
            kept.append(row);
    }
    // The kept rows stay in their order, but their positions close up over the dropped ones.
    m_rows = kept;
    endResetModel();
}

int TrayMenuModel::groupCount(const QString& group) const
{
    int count = 0;
    for (const TrayMenuItem& row : m_rows)
        count += row.group == group ? 1 : 0;
    return count;
}

TrayMenuItem TrayMenuModel::at(int row) const
{
    // A row out of range yields a default item with empty strings and buttonIndex 0; an empty
    // group tells it from a command row.
    return row >= 0 && row < m_rows.size() ? m_rows.at(row) : TrayMenuItem{};
}
