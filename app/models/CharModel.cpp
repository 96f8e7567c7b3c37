/*
 * Holds a table of key functions for Qt views and answers lookups in it. The table is replaced as
 * a whole by setCharList(), while setData() edits single fields of a row in place. Views read
 * fields by role, and findChar() searches the same rows by their numbers. Invalid rows and roles
 * are logged and change nothing.
 */
#include "CharModel.h"

#include "ListModelLog.h"

CharModel::CharModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

int CharModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_chars.size();
}

QVariant CharModel::data(const QModelIndex& index, int role) const
{
    const int row = index.row();
    if (row < 0 || row >= m_chars.size()) {
        ListModelLog::invalidIndex("CharModel::data", row);
        return {};
    }
    const CharItem& item = m_chars.at(row);
    switch (role) {
    case KeywordRole: return item.keyword;
    case NameRole: return item.name;
    case AliasRole: return item.alias;
    case TypeRole: return item.type;
    case StypeRole: return item.stype;
    case CodeRole: return item.code;
    case ModifierCodeRole: return item.modifierCode;
    case ImageRole: return item.image;
    case TipRole: return item.tip;
    default:
        ListModelLog::invalidRole("CharModel::data", role);
        return {};
    }
}

bool CharModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const int row = index.row();
    if (row < 0 || row >= m_chars.size()) {
        ListModelLog::invalidIndex("CharModel::setData", row);
        return false;
    }
    CharItem& item = m_chars[row];
    switch (role) {
    case KeywordRole: item.keyword = value.toString(); break;
    case NameRole: item.name = value.toString(); break;
    case AliasRole: item.alias = value.toString(); break;
    // toInt() gives 0 for a value that does not convert, not the -1 that marks an unset number.
    case TypeRole: item.type = value.toInt(); break;
    case StypeRole: item.stype = value.toInt(); break;
    case CodeRole: item.code = value.toInt(); break;
    case ModifierCodeRole: item.modifierCode = value.toInt(); break;
    case ImageRole: item.image = value.toString(); break;
    case TipRole: item.tip = value.toString(); break;
    default:
        ListModelLog::invalidRole("CharModel::setData", role);
        return false;
    }
    // Sent even when the new value equals the old one; naming the role lets views refresh just
    // that field.
    emit dataChanged(index, index, {role});
    return true;
}

QHash<int, QByteArray> CharModel::roleNames() const
{
    return {
        {KeywordRole, "keyword"},
        {NameRole, "name"},
        {AliasRole, "alias"},
        {TypeRole, "type"},
        {StypeRole, "stype"},
        {CodeRole, "code"},
        {ModifierCodeRole, "modifierCode"},
        {ImageRole, "image"},
        {TipRole, "tip"},
    };
}

void CharModel::setCharList(const QVector<CharItem>& list)
{
    // Compares every field and the order of the items, so the same items in another order still
    // cause a reset.
    if (list == m_chars)
        return;
    beginResetModel();
    m_chars = list;
    endResetModel();
}

// Scans from the front and returns a copy, so later changes to the list do not reach it.
// findChar(1, 4, 2) matches an item with type 1, code 4 and stype 2, not one with code 2 and stype
// 4.
CharItem CharModel::findChar(int type, int code, int stype) const
{
    for (const CharItem& item : m_chars) {
        if (item.type == type && item.code == code && item.stype == stype)
            return item;
    }
    return {};
}
