#pragma once

#include <QAbstractListModel>
#include <QLocale>
#include <QVector>

// The interface languages that the settings page offers.
class LanguageModel : public QAbstractListModel
{
    Q_OBJECT
public:
    struct Row
    {
        int checkable = 1;
        QString lang;
        bool checked = false;
        QLocale locale;
    };

    enum Roles { CheckableRole = Qt::UserRole + 1, LangRole, CheckedRole };

    explicit LanguageModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    void addLanguage(int checkable, const QString& lang, bool checked, const QLocale& locale);
    void replaceAt(int index, const Row& row);
    Row at(int index) const;

private:
    QVector<Row> m_rows;
};
