/*
 * Declares the record for one game and the list model that exposes such records to QML by role and
 * through invokable methods.
 */
#pragma once

#include <QAbstractListModel>
#include <QVector>

// One game with the profiles of one mouse and one keyboard.
struct GameAppConfigInfo
{
    // addGameAppConfig() fills this record by position, so a change in the order of the fields
    // must be made there too.
    QString appName;
    QString appIcon;
    QString appPath;
    int mouseConfigId = -1;
    int keyboardConfigId = -1;
    QString keyboardName;
    bool configed = false; // profiles are assigned to the game
};

// Games with their mouse and keyboard profiles; every operation serves QML.
class GameAppConfigModel : public QAbstractListModel
{
    Q_OBJECT
public:
    // Starting above Qt::UserRole keeps these numbers clear of Qt's built-in roles. A new role
    // also needs a case in data() and a name in roleNames().
    enum Roles {
        AppNameRole = Qt::UserRole + 1,
        AppIconRole,
        MouseConfigIdRole,
        KeyboardConfigIdRole,
        ConfigedRole,
        AppPathRole,
        KeyboardNameRole
    };
    Q_ENUM(Roles)

    explicit GameAppConfigModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE void addGameAppConfig(const QString& appName, const QString& appIcon, const QString& path,
                                      bool configed, int mouseConfigId, int keyboardConfigId,
                                      const QString& keyboardName);
    Q_INVOKABLE void removeGameAppConfig(int index);
    // Changes the assignment only; to change a game's name, icon or path, remove the row and add
    // it again.
    Q_INVOKABLE void updateGameAppConfig(int index, bool configed, int mouseConfigId, int keyboardConfigId,
                                         const QString& keyboardName);
    Q_INVOKABLE void clear();

private:
    QVector<GameAppConfigInfo> m_games;
};
