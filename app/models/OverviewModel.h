#pragma once

#include <QAbstractListModel>
#include <QVector>

// One row of an overview section: a translated label and its formatted value,
// with a drawing tag and an image name where the page needs them.
struct OverviewRow
{
    QString key;
    QString value;
    QString state;
    QString url;
};

// The rows of one section of an overview page. The managers rebuild a section
// with clear() and one append() per row; QML only reads it.
class OverviewModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Roles { KeyRole = 0, ValueRole, StateRole, UrlRole };
    Q_ENUM(Roles)

    explicit OverviewModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QHash<int, QByteArray> roleNames() const override;

    void append(const QString& key, const QString& value, const QString& state, const QString& url);
    void clear();
    QVector<OverviewRow> rows() const;
    // All rows at once, in one reset.
    void setRows(const QVector<OverviewRow>& rows);

private:
    QVector<OverviewRow> m_rows;
};
