#pragma once

#include <QAbstractListModel>
#include <QVector>

// One sound-effect preset of a headset.
struct SoundEffectInfo
{
    int id = -1;
    QString name;
};

// The sound-effect presets of one group of the headset's profile.
class SoundEffectModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Roles { IdRole = 0, NameRole };
    Q_ENUM(Roles)

    explicit SoundEffectModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE void append(int id, const QString& name);
    Q_INVOKABLE void clear();

private:
    QVector<SoundEffectInfo> m_effects;
};
