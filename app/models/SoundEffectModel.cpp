#include "SoundEffectModel.h"

#include "ListModelLog.h"

SoundEffectModel::SoundEffectModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

int SoundEffectModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_effects.size();
}

QVariant SoundEffectModel::data(const QModelIndex& index, int role) const
{
    const int row = index.row();
    if (row < 0 || row >= m_effects.size()) {
        ListModelLog::invalidIndex("SoundEffectModel::data", row);
        return {};
    }
    const SoundEffectInfo& effect = m_effects.at(row);
    switch (role) {
    case IdRole: return effect.id;
    case NameRole: return effect.name;
    default:
        ListModelLog::invalidRole("SoundEffectModel::data", role);
        return {};
    }
}

bool SoundEffectModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const int row = index.row();
    if (row < 0 || row >= m_effects.size()) {
        ListModelLog::invalidIndex("SoundEffectModel::setData", row);
        return false;
    }
    SoundEffectInfo& effect = m_effects[row];
    switch (role) {
    case IdRole: effect.id = value.toInt(); break;
    case NameRole: effect.name = value.toString(); break;
    default:
        ListModelLog::invalidRole("SoundEffectModel::setData", role);
        return false;
    }
    emit dataChanged(index, index, {role});
    return true;
}

QHash<int, QByteArray> SoundEffectModel::roleNames() const
{
    return {
        {IdRole, "id"},
        {NameRole, "name"},
    };
}

void SoundEffectModel::append(int id, const QString& name)
{
    const int row = m_effects.size();
    beginInsertRows(QModelIndex(), row, row);
    m_effects.append({id, name});
    endInsertRows();
}

void SoundEffectModel::clear()
{
    beginResetModel();
    m_effects.clear();
    endResetModel();
}
