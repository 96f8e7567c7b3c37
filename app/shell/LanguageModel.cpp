#include "LanguageModel.h"

LanguageModel::LanguageModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

int LanguageModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

QVariant LanguageModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row& row = m_rows.at(index.row());
    switch (role) {
    case CheckableRole:
        return row.checkable;
    case Qt::DisplayRole:
    case LangRole:
        return row.lang;
    case CheckedRole:
        return row.checked;
    default:
        return {};
    }
}

QHash<int, QByteArray> LanguageModel::roleNames() const
{
    return {{CheckableRole, "_checkable"}, {LangRole, "_lang"}, {CheckedRole, "_checked"}};
}

void LanguageModel::addLanguage(int checkable, const QString& lang, bool checked, const QLocale& locale)
{
    beginResetModel();
    m_rows.append(Row{checkable, lang, checked, locale});
    endResetModel();
}

void LanguageModel::replaceAt(int index, const Row& row)
{
    if (index < 0 || index >= m_rows.size())
        return;
    m_rows[index] = row;
    const QModelIndex changed = this->index(index, 0);
    emit dataChanged(changed, changed);
}

LanguageModel::Row LanguageModel::at(int index) const
{
    return index >= 0 && index < m_rows.size() ? m_rows.at(index) : Row{};
}
