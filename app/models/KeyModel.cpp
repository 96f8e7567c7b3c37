/*
 * Holds the keys of a mouse layout as rows, read and edited by role. setKeyList() loads a layout,
 * and modifyAtIndex() then writes a new mapping onto one key. Bad rows and unknown roles are
 * reported to ListModelLog and change nothing.
 */
#include "KeyModel.h"

#include "ListModelLog.h"

KeyModel::KeyModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

int KeyModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_keys.size();
}

QVariant KeyModel::data(const QModelIndex& index, int role) const
{
    const int row = index.row();
    if (row < 0 || row >= m_keys.size()) {
        ListModelLog::invalidIndex("KeyModel::data", row);
        return {};
    }
    const LayoutKeyInfo& key = m_keys.at(row);
    switch (role) {
    case IdRole: return key.id;
    case LayoutIdRole: return key.layoutID;
    case TypeRole: return key.type;
    case StypeRole: return key.stype;
    case CodeRole: return key.code;
    case NameRole: return key.name;
    case ImgRole: return key.img;
    case RemapNameRole: return key.remapName;
    case RemapImgRole: return key.remapImg;
    case XRole: return key.x;
    case YRole: return key.y;
    case AlignLeftRole: return key.alignLeft;
    default:
        ListModelLog::invalidRole("KeyModel::data", role);
        return {};
    }
}

bool KeyModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const int row = index.row();
    if (row < 0 || row >= m_keys.size()) {
        ListModelLog::invalidIndex("KeyModel::setData", row);
        return false;
    }
    // A reference into the list: each case writes straight to the stored key, and an unknown role
    // returns before anything is written or signalled.
    LayoutKeyInfo& key = m_keys[row];
    switch (role) {
    case IdRole: key.id = value.toInt(); break;
    case LayoutIdRole: key.layoutID = value.toInt(); break;
    case TypeRole: key.type = value.toInt(); break;
    case StypeRole: key.stype = value.toInt(); break;
    case CodeRole: key.code = value.toInt(); break;
    case NameRole: key.name = value.toString(); break;
    case ImgRole: key.img = value.toString(); break;
    case RemapNameRole: key.remapName = value.toString(); break;
    case RemapImgRole: key.remapImg = value.toString(); break;
    case XRole: key.x = value.toInt(); break;
    case YRole: key.y = value.toInt(); break;
    case AlignLeftRole: key.alignLeft = value.toBool(); break;
    default:
        ListModelLog::invalidRole("KeyModel::setData", role);
        return false;
    }
    emit dataChanged(index, index, {role});
    return true;
}

QHash<int, QByteArray> KeyModel::roleNames() const
{
    // The names match the fields of LayoutKeyInfo, and delegates use them to read a key.
    return {
        {IdRole, "id"},
        {LayoutIdRole, "layoutID"},
        {TypeRole, "type"},
        {StypeRole, "stype"},
        {CodeRole, "code"},
        {NameRole, "name"},
        {ImgRole, "img"},
        {RemapNameRole, "remapName"},
        {RemapImgRole, "remapImg"},
        {XRole, "x"},
        {YRole, "y"},
        {AlignLeftRole, "alignLeft"},
    };
}

void KeyModel::setKeyList(const QVector<LayoutKeyInfo>& list)
{
    beginResetModel();
    m_keys = list;
    endResetModel();
}

// Returns a reference, not a copy: it shows later changes to the model and must not outlive it.
// Take a copy to keep a layout as it is now.
const QVector<LayoutKeyInfo>& KeyModel::keyList() const
{
    return m_keys;
}

// The row comes last in the parameters, after the mapping. Only the type and the two remap fields
// are written; `name` and `img` keep the factory function, and `code` and `stype` also stay as
// they were.
void KeyModel::modifyAtIndex(int type, const QString& remapName, const QString& remapImg, int index)
{
    if (index < 0 || index >= m_keys.size()) {
        ListModelLog::invalidIndex("KeyModel::modifyAtIndex", index);
        return;
    }
    // The reset makes views read all keys again, not just this one. The row is checked before it,
    // so a bad row causes no reset.
    beginResetModel();
    LayoutKeyInfo& key = m_keys[index];
    key.type = type;
    key.remapName = remapName;
    key.remapImg = remapImg;
    endResetModel();
}
