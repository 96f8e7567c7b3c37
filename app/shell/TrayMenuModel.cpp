#include "TrayMenuModel.h"

TrayMenuModel::TrayMenuModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

int TrayMenuModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

QVariant TrayMenuModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row& row = m_rows.at(index.row());
    switch (role) {
    case GroupRole:
        return row.group;
    case ButtonIndexRole:
        return row.buttonIndex;
    case TypeImageRole:
        return row.typeImage;
    case Qt::DisplayRole:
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
    return {{GroupRole, "group"},
            {ButtonIndexRole, "buttonIndex"},
            {TypeImageRole, "type_image"},
            {NameRole, "name"},
            {BatteryRole, "battery"},
            {ConnectTypeRole, "connect_type"},
            {BatteryStatusRole, "batteryStatus"},
            {CurConfigNameRole, "curConfigName"},
            {IsActiveRole, "isActive"}};
}

void TrayMenuModel::addItem(const QString& group, int buttonIndex, const QString& typeImage, const QString& name,
                            const QString& battery, const QString& connectType, int batteryStatus,
                            const QString& curConfigName, bool isActive)
{
    const int row = m_rows.size();
    beginInsertRows(QModelIndex(), row, row);
    m_rows.append(Row{group, buttonIndex, typeImage, name, battery, connectType, batteryStatus, curConfigName, isActive});
    endInsertRows();
}

void TrayMenuModel::insertItem(const QString& group, int buttonIndex, const QString& typeImage, const QString& name,
                               const QString& battery, const QString& connectType, int batteryStatus,
                               const QString& curConfigName, bool isActive)
{
    const int row = m_rows.isEmpty() ? 0 : 1;
    beginInsertRows(QModelIndex(), row, row);
    m_rows.insert(row, Row{group, buttonIndex, typeImage, name, battery, connectType, batteryStatus, curConfigName, isActive});
    endInsertRows();
}

void TrayMenuModel::clear()
{
    if (m_rows.isEmpty())
        return;
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void TrayMenuModel::updateActiveStates(int activeIndex, bool checked)
{
    beginResetModel();
    for (int i = 0; i < m_rows.size(); ++i)
        m_rows[i].isActive = checked && i == activeIndex;
    endResetModel();
}

TrayMenuModel::Row TrayMenuModel::at(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row) : Row{};
}

int TrayMenuModel::groupCount(const QString& group) const
{
    int count = 0;
    for (const Row& row : m_rows)
        count += row.group == group ? 1 : 0;
    return count;
}
