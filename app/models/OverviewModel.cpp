#include "OverviewModel.h"

#include "ListModelLog.h"

OverviewModel::OverviewModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

int OverviewModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

QVariant OverviewModel::data(const QModelIndex& index, int role) const
{
    const int row = index.row();
    if (row < 0 || row >= m_rows.size()) {
        ListModelLog::invalidIndex("OverviewModel::data", row);
        return {};
    }
    const OverviewRow& entry = m_rows.at(row);
    switch (role) {
    case KeyRole: return entry.key;
    case ValueRole: return entry.value;
    case StateRole: return entry.state;
    case UrlRole: return entry.url;
    default:
        ListModelLog::invalidRole("OverviewModel::data", role);
        return {};
    }
}

bool OverviewModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const int row = index.row();
    if (row < 0 || row >= m_rows.size()) {
        ListModelLog::invalidIndex("OverviewModel::setData", row);
        return false;
    }
    OverviewRow& entry = m_rows[row];
    switch (role) {
    case KeyRole: entry.key = value.toString(); break;
    case ValueRole: entry.value = value.toString(); break;
    case StateRole: entry.state = value.toString(); break;
    case UrlRole: entry.url = value.toString(); break;
    default:
        ListModelLog::invalidRole("OverviewModel::setData", role);
        return false;
    }
    emit dataChanged(index, index, {role});
    return true;
}

QHash<int, QByteArray> OverviewModel::roleNames() const
{
    return {
        {KeyRole, "key"},
        {ValueRole, "value"},
        {StateRole, "state"},
        {UrlRole, "url"},
    };
}

void OverviewModel::append(const QString& key, const QString& value, const QString& state, const QString& url)
{
    const int row = m_rows.size();
    beginInsertRows(QModelIndex(), row, row);
    m_rows.append({key, value, state, url});
    endInsertRows();
}

void OverviewModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

QVector<OverviewRow> OverviewModel::rows() const
{
    return m_rows;
}

void OverviewModel::setRows(const QVector<OverviewRow>& rows)
{
    beginResetModel();
    m_rows = rows;
    endResetModel();
}
