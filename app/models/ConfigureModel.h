#pragma once

#include <QAbstractListModel>
#include <QVector>

// One profile stored on the current device.
struct DeviceConfigInfo
{
    int id = -1;
    QString name;
    int configType = -1; // 0 keyboard profile, 1 mouse profile, 2 application profile
};

// A mouse profile and a keyboard profile used together.
struct MixedConfigInfo
{
    int mouseConfigId = -1;
    int keyboardConfigId = -1;
};

// The profiles of the current device, shown as the tiles of the profiles page.
class ConfigureModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Roles {
        NameRole = Qt::UserRole + 1,
        IdRole,
        ConfigTypeRole,
        MouseConfigIdRole,
        KeyboardConfigIdRole
    };
    Q_ENUM(Roles)

    explicit ConfigureModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE void addItem(int id, const QString& name, int configType);
    // Keeps a mouse and keyboard profile pair beside the rows; the pairs are not
    // rows, so the views hear nothing of them.
    Q_INVOKABLE void addMixedConfig(int mouseConfigId, int keyboardConfigId);
    Q_INVOKABLE void removeItem(int index);
    Q_INVOKABLE void updateItem(int index, int id, const QString& name);
    // Empties the profile rows; the mixed pairs stay.
    Q_INVOKABLE void clear();

    QVector<MixedConfigInfo> mixedConfigs() const;

private:
    QVector<DeviceConfigInfo> m_configs;
    QVector<MixedConfigInfo> m_mixedConfigs;
};
