#include "MacroInfoModel.h"

#include "ListModelLog.h"

#include <QSet>

MacroInfoModel::MacroInfoModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

MacroInfoModel::~MacroInfoModel() = default;

int MacroInfoModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_macros.size();
}

QVariant MacroInfoModel::data(const QModelIndex& index, int role) const
{
    const int row = index.row();
    if (row < 0 || row >= m_macros.size()) {
        ListModelLog::invalidIndex("MacroInfoModel::data", row);
        return {};
    }
    const MacroKeyName& macro = m_macros.at(row);
    switch (role) {
    case IdRole: return macro.id;
    case NameRole: return macro.name;
    case SelectedRole: return macro.selected;
    default:
        ListModelLog::invalidRole("MacroInfoModel::data", role);
        return {};
    }
}

bool MacroInfoModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const int row = index.row();
    if (row < 0 || row >= m_macros.size()) {
        ListModelLog::invalidIndex("MacroInfoModel::setData", row);
        return false;
    }
    MacroKeyName& macro = m_macros[row];
    switch (role) {
    case IdRole: macro.id = value.toInt(); break;
    case NameRole: macro.name = value.toString(); break;
    case SelectedRole: macro.selected = value.toBool(); break;
    default:
        ListModelLog::invalidRole("MacroInfoModel::setData", role);
        return false;
    }
    emit dataChanged(index, index, {role});
    return true;
}

QHash<int, QByteArray> MacroInfoModel::roleNames() const
{
    return {
        {IdRole, "id"},
        {NameRole, "name"},
        {SelectedRole, "selected"},
    };
}

void MacroInfoModel::setItemSelected(int index, bool selected)
{
    if (index < 0 || index >= m_macros.size()) {
        ListModelLog::invalidIndex("MacroInfoModel::setItemSelected", index);
        return;
    }
    setData(this->index(index, 0), selected, SelectedRole);
}

void MacroInfoModel::deselect()
{
    for (int row = 0; row < rowCount(); ++row)
        setData(index(row, 0), false, SelectedRole);
}

MacroKeyName MacroInfoModel::get(int index) const
{
    if (index < 0 || index >= m_macros.size()) {
        ListModelLog::invalidIndex("MacroInfoModel::get", index);
        return {};
    }
    return m_macros.at(index);
}

void MacroInfoModel::setMacroInfoList(const QVector<MacroKeyName>& list)
{
    beginResetModel();
    m_macros = list;
    endResetModel();
}

void MacroInfoModel::append(int id, const QString& name)
{
    const int row = m_macros.size();
    beginInsertRows(QModelIndex(), row, row);
    m_macros.append({id, name, false});
    endInsertRows();
}

int MacroInfoModel::firstFreeMacroId(int maxCount, const QSet<int>& reserved) const
{
    QSet<int> taken = reserved;
    for (const MacroKeyName& macro : m_macros)
        taken.insert(macro.id);
    for (int candidate = 0; candidate < maxCount; ++candidate) {
        if (!taken.contains(candidate))
            return candidate;
    }
    return -1;
}

bool MacroInfoModel::setMacroName(int index, const QString& name)
{
    if (index < 0 || index >= m_macros.size()) {
        ListModelLog::invalidIndex("MacroInfoModel::setMacroName", index);
        return false;
    }
    beginResetModel();
    m_macros[index].name = name;
    endResetModel();
    return true;
}

QString MacroInfoModel::newMacroName() const
{
    QSet<QString> taken;
    for (const MacroKeyName& macro : m_macros)
        taken.insert(macro.name);
    // At most one candidate per row can be taken, so this ends by rowCount() + 1.
    for (int number = 1;; ++number) {
        const QString candidate = QStringLiteral("Macro") + QString::number(number);
        if (!taken.contains(candidate))
            return candidate;
    }
}

bool MacroInfoModel::deleteAtIndex(int index)
{
    if (index < 0 || index >= m_macros.size()) {
        ListModelLog::invalidIndex("MacroInfoModel::deleteAtIndex", index);
        return false;
    }
    beginRemoveRows(QModelIndex(), index, index);
    m_macros.removeAt(index);
    endRemoveRows();
    return true;
}
