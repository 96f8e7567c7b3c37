#pragma once

#include <QAbstractListModel>
#include <QVector>

// One row of the tray menu: a command (group "0", the command number in
// buttonIndex) or a device panel (group "1").
struct TrayMenuItem
{
    QString group;
    int buttonIndex = 0;
    QString typeImage;
    QString name;
    QString battery;
    QString connectType;
    int batteryStatus = 0;
    QString curConfigName;
    bool isActive = false;
};

// The rows of the tray menu: commands (group "0", with a button index) and one
// panel per connected device (group "1") with the switch that picks the device
// whose battery the tray icon shows.
class TrayMenuModel : public QAbstractListModel
{
    Q_OBJECT
public:
    using Row = TrayMenuItem;

    enum Roles {
        GroupRole = Qt::UserRole + 1,
        ButtonIndexRole,
        TypeImageRole,
        NameRole,
        BatteryRole,
        ConnectTypeRole,
        BatteryStatusRole,
        CurConfigNameRole,
        IsActiveRole
    };

    explicit TrayMenuModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE void addItem(const QString& group, int buttonIndex, const QString& typeImage, const QString& name,
                             const QString& battery, const QString& connectType, int batteryStatus,
                             const QString& curConfigName, bool isActive);
    // Inserts at row 1 (behind the first command), or at row 0 into an empty model.
    void insertItem(const QString& group, int buttonIndex, const QString& typeImage, const QString& name,
                    const QString& battery, const QString& connectType, int batteryStatus,
                    const QString& curConfigName, bool isActive);
    Q_INVOKABLE void removeItem(int index);
    Q_INVOKABLE void clear();
    Q_INVOKABLE void updateActiveState(int index, bool isActive);
    Q_INVOKABLE void updateActiveStates(int activeIndex, bool checked);
    // Every row of that exact name becomes active, every other row inactive.
    Q_INVOKABLE void setActiveDeviceByName(const QString& deviceName);
    // Drops the device rows (group "1") and keeps the commands.
    void removeDeviceItems();
    Q_INVOKABLE int groupCount(const QString& group) const;
    TrayMenuItem at(int row) const;

private:
    QVector<TrayMenuItem> m_rows;
};
