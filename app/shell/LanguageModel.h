#pragma once

#include <QAbstractListModel>
#include <QLocale>
#include <QStringList>
#include <QVector>

// One interface language of the settings page. A default record is what a row
// past the end reads as: not checkable, no text, not checked.
struct LanguageItem
{
    bool checkable = false;
    QString lang;
    bool checked = false;
    QLocale locale;
};

// The interface languages that the settings page offers, one radio button per
// row ("_lang" is its text). The language manager fills it and marks the chosen
// language by replacing the rows.
class LanguageModel : public QAbstractListModel
{
    Q_OBJECT
public:
    using Row = LanguageItem;

    // Numbered from 0 as the settings page has always read them; the page binds
    // by name only, so these numbers carry none of Qt's own role meanings.
    enum Roles { CheckableRole = 0, LangRole, CheckedRole };

    explicit LanguageModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    void fetchMore(const QModelIndex& parent) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QHash<int, QByteArray> roleNames() const override;

    void addLanguage(bool checkable, const QString& lang, bool checked, const QLocale& locale);
    void appendItem(const LanguageItem& item);
    void insertLanguage(int index, bool checkable, const QString& lang, bool checked, const QLocale& locale);
    void insertAt(int index, const LanguageItem& item);
    void removeAt(int index);
    // Seen by views as the row removed and a new one inserted at the same place;
    // at index == count it appends.
    void replaceAt(int index, const LanguageItem& item);
    // A copy of the row, or the default record when out of range.
    LanguageItem at(int index) const;

private:
    QVector<LanguageItem> m_rows;
    QStringList m_headers;
};
