/*
 * Keeps an ordered list of pictures with their display settings and exposes it to Qt views.
 * Besides the role-based interface, C++ callers address rows by plain position: indexOfName()
 * finds one, and get() and the setters work on it. Those position-based methods share one range
 * check and quietly do nothing for a bad position. Each edit signals the roles it wrote, so views
 * can refresh just those.
 */
#include "CustomDisplayTextModel.h"

CustomDisplayTextModel::CustomDisplayTextModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

int CustomDisplayTextModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_items.size();
}

QVariant CustomDisplayTextModel::data(const QModelIndex& index, int role) const
{
    // A valid index has no negative row, so only the upper end is left to test.
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const CustomDisplayTextInfo& item = m_items.at(index.row());
    switch (role) {
    case ItemIdRole: return item.itemId;
    case NameRole: return item.name;
    case IsShowRole: return item.isShow;
    case PicPathRole: return item.picPath;
    case TimeRole: return item.time;
    default: return {};
    }
}

bool CustomDisplayTextModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= m_items.size())
        return false;
    CustomDisplayTextInfo& item = m_items[index.row()];
    switch (role) {
    case ItemIdRole: item.itemId = value.toInt(); break;
    case NameRole: item.name = value.toString(); break;
    case IsShowRole: item.isShow = value.toBool(); break;
    case PicPathRole: item.picPath = value.toString(); break;
    case TimeRole: item.time = value.toInt(); break;
    default: return false;
    }
    emit dataChanged(index, index, {role});
    return true;
}

QHash<int, QByteArray> CustomDisplayTextModel::roleNames() const
{
    return {
        {ItemIdRole, "itemId"},
        {NameRole, "name"},
        {IsShowRole, "isShow"},
        {PicPathRole, "picPath"},
        {TimeRole, "time"},
    };
}

void CustomDisplayTextModel::append(int itemId, const QString& name, bool isShow, const QString& picPath, int time)
{
    const int row = m_items.size();
    beginInsertRows(QModelIndex(), row, row);
    m_items.append({itemId, name, isShow, picPath, time});
    endInsertRows();
}

void CustomDisplayTextModel::clear()
{
    beginResetModel();
    m_items.clear();
    endResetModel();
}

void CustomDisplayTextModel::removeAtIndex(int index)
{
    if (!inRange(index))
        return;
    // Must come before the vector changes, since views still look at the old rows at this point.
    // Positions a caller kept for later rows are one too high afterwards.
    beginRemoveRows(QModelIndex(), index, index);
    m_items.removeAt(index);
    endRemoveRows();
}

// Exact, case-sensitive match; with duplicate names the first row wins. The -1 for no match can be
// passed on to the position-based methods, which ignore it.
int CustomDisplayTextModel::indexOfName(const QString& name) const
{
    for (int row = 0; row < m_items.size(); ++row) {
        if (m_items.at(row).name == name)
            return row;
    }
    return -1;
}

// A snapshot: changing the map does not change the row. A bad position gives an empty map, so a
// caller can tell it from a real row by isEmpty().
QVariantMap CustomDisplayTextModel::get(int index) const
{
    if (!inRange(index))
        return {};
    const CustomDisplayTextInfo& item = m_items.at(index);
    return {
        {QStringLiteral("id"), item.itemId},
        {QStringLiteral("name"), item.name},
        {QStringLiteral("isShow"), item.isShow},
        {QStringLiteral("picPath"), item.picPath},
        {QStringLiteral("time"), item.time},
    };
}

// Stores the time as given, without a range check, and signals even if it is unchanged.
void CustomDisplayTextModel::setTime(int index, int time)
{
    if (!inRange(index))
        return;
    m_items[index].time = time;
    const QModelIndex at = this->index(index, 0);
    emit dataChanged(at, at, {TimeRole});
}

void CustomDisplayTextModel::setShow(int index, bool isShow)
{
    if (!inRange(index))
        return;
    m_items[index].isShow = isShow;
    const QModelIndex at = this->index(index, 0);
    emit dataChanged(at, at, {IsShowRole});
}

void CustomDisplayTextModel::setPicPath(int index, const QString& picPath)
{
    if (!inRange(index))
        return;
    m_items[index].picPath = picPath;
    const QModelIndex at = this->index(index, 0);
    emit dataChanged(at, at, {PicPathRole});
}

// Replaces the whole row, so a caller that wants to keep a field has to pass its current value.
// Views get one signal for the five roles, where separate setters would send several.
void CustomDisplayTextModel::modifyAtIndex(int index, int itemId, const QString& name, bool isShow,
                                           const QString& picPath, int time)
{
    if (!inRange(index))
        return;
    m_items[index] = {itemId, name, isShow, picPath, time};
    const QModelIndex at = this->index(index, 0);
    emit dataChanged(at, at, {ItemIdRole, NameRole, IsShowRole, PicPathRole, TimeRole});
}

// Rejects -1 and the position just past the end: with 3 items, 0 to 2 pass; with none, nothing
// does.
bool CustomDisplayTextModel::inRange(int index) const
{
    return index >= 0 && index < m_items.size();
}
