#pragma once

#include <QAbstractListModel>
#include <QVector>

// One lighting effect as the device knows it.
struct LightModeInfo
{
    int id = -1;
    QString name;
    int type = -1; // interpreted by the lighting managers only
};

// A list of light modes of a keyboard (main or side lighting) or of the station.
class LightModeModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Roles { IdRole = 0, NameRole, TypeRole };
    Q_ENUM(Roles)

    explicit LightModeModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QHash<int, QByteArray> roleNames() const override;

    void setLightModeList(const QVector<LightModeInfo>& list);
    Q_INVOKABLE void append(int id, const QString& name, int type);
    // The row at `index`; {-1, "", -1} out of range, without a message.
    LightModeInfo get(int index) const;
    void clear();
    bool deleteAtIndex(int index);

private:
    QVector<LightModeInfo> m_modes;
};
