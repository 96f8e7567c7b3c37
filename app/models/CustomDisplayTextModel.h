#pragma once

#include <QAbstractListModel>
#include <QVariantMap>
#include <QVector>

// One picture of the station with the time the screen shows it.
struct CustomDisplayTextInfo
{
    int itemId = -1; // id of the picture on the station
    QString name;
    bool isShow = false;
    QString picPath;
    int time = -1; // seconds; -1 until the station's times are known
};

// The station's pictures in the order of the picture carousel, each with its
// display time, for the custom display panel.
class CustomDisplayTextModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Roles {
        ItemIdRole = Qt::UserRole + 1,
        NameRole,
        IsShowRole,
        PicPathRole,
        TimeRole
    };
    Q_ENUM(Roles)

    explicit CustomDisplayTextModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QHash<int, QByteArray> roleNames() const override;

    void append(int itemId, const QString& name, bool isShow, const QString& picPath, int time);
    void clear();
    void removeAtIndex(int index);
    int indexOfName(const QString& name) const;
    // The row with its id under the key "id".
    QVariantMap get(int index) const;
    void setTime(int index, int time);
    void setShow(int index, bool isShow);
    void setPicPath(int index, const QString& picPath);
    void modifyAtIndex(int index, int itemId, const QString& name, bool isShow, const QString& picPath, int time);

private:
    bool inRange(int index) const;

    QVector<CustomDisplayTextInfo> m_items;
};
