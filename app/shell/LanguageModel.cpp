#include "LanguageModel.h"

LanguageModel::LanguageModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

int LanguageModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

bool LanguageModel::hasChildren(const QModelIndex& parent) const
{
    // A language row never has rows below it; the root has them when the list is
    // not empty, which is what views and proxies ask before they read rowCount.
    return !parent.isValid() && !m_rows.isEmpty();
}

QVariant LanguageModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row();
    const LanguageItem item = row < m_rows.size() ? m_rows.at(row) : LanguageItem{};
    switch (role) {
    case CheckableRole:
        return item.checkable;
    case LangRole:
        return item.lang;
    case CheckedRole:
        return item.checked;
    default:
        return {};
    }
}

bool LanguageModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const int row = index.row();
    if (row < 0 || row >= m_rows.size())
        return false;
    if (data(index, role) == value)
        return false;

    LanguageItem item = m_rows.at(row);
    switch (role) {
    case CheckableRole:
        item.checkable = value.toBool();
        break;
    case LangRole:
        item.lang = value.toString();
        break;
    case CheckedRole:
        item.checked = value.toBool();
        break;
    default:
        // The locale has no role; a write to any other role would change nothing,
        // so nothing is announced.
        return false;
    }
    m_rows[row] = item;
    emit dataChanged(index, index, {role});
    return true;
}

QVariant LanguageModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    Q_UNUSED(orientation)
    if (role != Qt::DisplayRole || section < 0 || section >= m_headers.size())
        return {};
    return m_headers.at(section);
}

bool LanguageModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    if (section < 0 || section >= m_headers.size())
        return false;
    if (headerData(section, orientation, role) == value)
        return false;
    m_headers[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

bool LanguageModel::insertRows(int row, int count, const QModelIndex& parent)
{
    // Rows live only under the root; announcing them under a row would leave every
    // view with rows that rowCount() never shows.
    if (parent.isValid() || row < 0 || row > m_rows.size() || count < 1)
        return false;
    beginInsertRows(parent, row, row + count - 1);
    LanguageItem fresh;
    fresh.checkable = true;
    fresh.locale = QLocale(QString());
    m_rows.insert(row, count, fresh);
    endInsertRows();
    return true;
}

bool LanguageModel::removeRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || row < 0 || count < 1 || row + count > m_rows.size())
        return false;
    beginRemoveRows(parent, row, row + count - 1);
    m_rows.remove(row, count);
    endRemoveRows();
    return true;
}

void LanguageModel::fetchMore(const QModelIndex& parent)
{
    Q_UNUSED(parent)
}

bool LanguageModel::canFetchMore(const QModelIndex& parent) const
{
    Q_UNUSED(parent)
    return false;
}

Qt::ItemFlags LanguageModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return QAbstractItemModel::flags(index) | Qt::ItemIsEditable;
}

QHash<int, QByteArray> LanguageModel::roleNames() const
{
    return {{CheckableRole, "_checkable"}, {LangRole, "_lang"}, {CheckedRole, "_checked"}};
}

void LanguageModel::addLanguage(bool checkable, const QString& lang, bool checked, const QLocale& locale)
{
    appendItem(LanguageItem{checkable, lang, checked, locale});
}

void LanguageModel::appendItem(const LanguageItem& item)
{
    beginResetModel();
    m_rows.append(item);
    endResetModel();
}

void LanguageModel::insertLanguage(int index, bool checkable, const QString& lang, bool checked,
                                   const QLocale& locale)
{
    insertAt(index, LanguageItem{checkable, lang, checked, locale});
}

void LanguageModel::insertAt(int index, const LanguageItem& item)
{
    if (index < 0 || index > m_rows.size())
        return;
    beginInsertRows(QModelIndex(), index, index);
    m_rows.insert(index, item);
    endInsertRows();
}

void LanguageModel::removeAt(int index)
{
    if (index < 0 || index >= m_rows.size())
        return;
    beginRemoveRows(QModelIndex(), index, index);
    m_rows.remove(index);
    endRemoveRows();
}

void LanguageModel::replaceAt(int index, const LanguageItem& item)
{
    removeAt(index);
    insertAt(index, item);
}

LanguageItem LanguageModel::at(int index) const
{
    return index >= 0 && index < m_rows.size() ? m_rows.at(index) : LanguageItem{};
}
