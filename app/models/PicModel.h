#pragma once

#include <QAbstractListModel>
#include <QVariantMap>
#include <QVector>

// One picture stored on the station's screen.
struct PicInfo
{
    int id = -1;
    QString name;
    QString picPath; // where the preview comes from; empty when there is none
};

// The pictures of the station's screen; row 0 is the home page picture. The
// carousel reads count, currentIndex and get(i).
class PicModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count WRITE setCount NOTIFY countChanged)
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentIndexChanged)
public:
    enum Roles { IdRole = 0, NameRole, PicPathRole };
    Q_ENUM(Roles)

    explicit PicModel(QObject* parent = nullptr);

    Q_INVOKABLE int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE QVariantMap get(int index) const;
    void append(int id, const QString& name, const QString& picPath);
    void clear();
    bool deleteAtIndex(int index);

    int count() const;
    void setCount(int count);
    int currentIndex() const;
    void setCurrentIndex(int currentIndex);

signals:
    void countChanged();
    void currentIndexChanged();

private:
    QVector<PicInfo> m_pictures;
    int m_count = 0;
    int m_currentIndex = 0;
};
