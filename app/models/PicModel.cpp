#include "PicModel.h"

#include "ListModelLog.h"

PicModel::PicModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

int PicModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_pictures.size();
}

QVariant PicModel::data(const QModelIndex& index, int role) const
{
    const int row = index.row();
    if (row < 0 || row >= m_pictures.size()) {
        ListModelLog::invalidIndex("PicModel::data", row);
        return {};
    }
    const PicInfo& picture = m_pictures.at(row);
    switch (role) {
    case IdRole: return picture.id;
    case NameRole: return picture.name;
    case PicPathRole: return picture.picPath;
    default:
        ListModelLog::invalidRole("PicModel::data", role);
        return {};
    }
}

bool PicModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const int row = index.row();
    if (row < 0 || row >= m_pictures.size()) {
        ListModelLog::invalidIndex("PicModel::setData", row);
        return false;
    }
    PicInfo& picture = m_pictures[row];
    switch (role) {
    case IdRole: picture.id = value.toInt(); break;
    case NameRole: picture.name = value.toString(); break;
    case PicPathRole: picture.picPath = value.toString(); break;
    default:
        ListModelLog::invalidRole("PicModel::setData", role);
        return false;
    }
    emit dataChanged(index, index, {role});
    // The carousel reads its pictures through get(currentIndex); this makes it
    // read the changed one again.
    emit currentIndexChanged();
    return true;
}

QHash<int, QByteArray> PicModel::roleNames() const
{
    return {
        {IdRole, "id"},
        {NameRole, "name"},
        {PicPathRole, "picPath"},
    };
}

QVariantMap PicModel::get(int index) const
{
    if (index < 0 || index >= m_pictures.size()) {
        ListModelLog::invalidIndex("PicModel::get", index);
        return {};
    }
    const PicInfo& picture = m_pictures.at(index);
    return {
        {QStringLiteral("id"), picture.id},
        {QStringLiteral("name"), picture.name},
        {QStringLiteral("picPath"), picture.picPath},
    };
}

void PicModel::append(int id, const QString& name, const QString& picPath)
{
    const int row = m_pictures.size();
    beginInsertRows(QModelIndex(), row, row);
    m_pictures.append({id, name, picPath});
    setCount(m_pictures.size());
    endInsertRows();
}

void PicModel::clear()
{
    beginResetModel();
    m_pictures.clear();
    setCount(0);
    endResetModel();
}

bool PicModel::deleteAtIndex(int index)
{
    if (index < 0 || index >= m_pictures.size()) {
        ListModelLog::invalidIndex("PicModel::deleteAtIndex", index);
        return false;
    }
    beginRemoveRows(QModelIndex(), index, index);
    m_pictures.removeAt(index);
    setCount(m_pictures.size());
    // The carousel goes to the picture before the removed one; removing the home
    // page picture lands on the new row 0.
    setCurrentIndex(index - 1);
    if (index == 0)
        setCurrentIndex(0);
    endRemoveRows();
    return true;
}

int PicModel::count() const
{
    return m_count;
}

void PicModel::setCount(int count)
{
    if (m_count == count)
        return;
    m_count = count;
    emit countChanged();
}

int PicModel::currentIndex() const
{
    return m_currentIndex;
}

void PicModel::setCurrentIndex(int currentIndex)
{
    if (m_currentIndex == currentIndex)
        return;
    m_currentIndex = currentIndex;
    emit currentIndexChanged();
}
