/*
 * Presents account profiles as a flat list for Qt views. Rows are appended one at a time, edited
 * by role or removed by position, and each change is announced to the views. It holds plain values
 * and does no loading or deleting of the stored profiles itself.
 */
#include "CloudProfileModel.h"

#include "ListModelLog.h"

CloudProfileModel::CloudProfileModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

int CloudProfileModel::rowCount(const QModelIndex& parent) const
{
    // A list: no row has rows below it.
    return parent.isValid() ? 0 : m_profiles.size();
}

QVariant CloudProfileModel::data(const QModelIndex& index, int role) const
{
    const int row = index.row();
    // An invalid QModelIndex has row -1, so this test covers it as well as rows past the end.
    // Unlike removeAtIndex(), it returns without logging.
    if (row < 0 || row >= m_profiles.size())
        return {};
    const CloudProfileInfo& profile = m_profiles.at(row);
    switch (role) {
    case IdRole: return profile.id;
    case DeviceRole: return profile.device;
    case ProfileRole: return profile.profile;
    case DateRole: return profile.date;
    case PathRole: return profile.path;
    default: return {};
    }
}

bool CloudProfileModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const int row = index.row();
    if (row < 0 || row >= m_profiles.size())
        return false;
    CloudProfileInfo& profile = m_profiles[row];
    switch (role) {
    case IdRole: profile.id = value.toInt(); break;
    case DeviceRole: profile.device = value.toString(); break;
    case ProfileRole: profile.profile = value.toString(); break;
    case DateRole: profile.date = value.toString(); break;
    case PathRole: profile.path = value.toString(); break;
    default: return false;
    }
    emit dataChanged(index, index, {role});
    return true;
}

QHash<int, QByteArray> CloudProfileModel::roleNames() const
{
    // These names are what QML delegates bind to and are case-sensitive: the id is read as "ID",
    // while the others start in lower case.
    return {
        {IdRole, "ID"},
        {DeviceRole, "device"},
        {ProfileRole, "profile"},
        {DateRole, "date"},
        {PathRole, "path"},
    };
}

// Ids are not compared with those already held, so appending the same id twice gives two rows.
void CloudProfileModel::append(int id, const QString& device, const QString& profile, const QString& date,
                               const QString& path)
{
    const int row = m_profiles.size();
    beginInsertRows(QModelIndex(), row, row);
    m_profiles.append({id, device, profile, date, path});
    endInsertRows();
}

void CloudProfileModel::removeAtIndex(int index)
{
    if (index < 0 || index >= m_profiles.size()) {
        ListModelLog::invalidIndex("CloudProfileModel::removeAtIndex", index);
        return;
    }
    // First and last row are both inclusive, so index twice means one row. Later rows move up by
    // one: after removing row 1 of three, the former row 2 is row 1.
    beginRemoveRows(QModelIndex(), index, index);
    m_profiles.removeAt(index);
    endRemoveRows();
}

void CloudProfileModel::clear()
{
    beginResetModel();
    m_profiles.clear();
    endResetModel();
}
