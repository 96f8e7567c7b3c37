#pragma once

#include <QAbstractListModel>
#include <QVector>

// Which profile of which device an application uses.
struct SubConfigInfo
{
    QString deviceName;
    int deviceType = -1; // 0 a keyboard, any other value a mouse
    int configID = -1;
    QString configName;
};

// The device profiles of one application entry of the profiles page.
class SubConfigModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Roles { DeviceNameRole = 0, DeviceTypeRole, ConfigIdRole, ConfigNameRole };
    Q_ENUM(Roles)

    explicit SubConfigModel(QObject* parent = nullptr);
    // A new model under the other's parent with a copy of its rows.
    SubConfigModel(const SubConfigModel& other);
    SubConfigModel& operator=(const SubConfigModel& other);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QHash<int, QByteArray> roleNames() const override;

    void append(const QString& deviceName, int deviceType, int configID, const QString& configName);
    // The first row of this device; {"", -1, -1, ""} when there is none.
    SubConfigInfo find(const QString& deviceName, int deviceType) const;
    // Sets the profile on every row of this device, or adds a row when none has it.
    void updateConfig(const QString& deviceName, int deviceType, int configID, const QString& configName);
    void removeAtIndex(int index);

private:
    QVector<SubConfigInfo> m_configs;
};
