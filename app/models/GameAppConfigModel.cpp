/*
 * Lists games with the profile ids assigned to them and lets QML add, update, remove and clear the
 * entries. The row number is the handle for updates and removals, so it must be taken afresh after
 * a removal. Rows out of range are ignored without a message.
 */
#include "GameAppConfigModel.h"

GameAppConfigModel::GameAppConfigModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

int GameAppConfigModel::rowCount(const QModelIndex& parent) const
{
    // A list: no row has rows below it.
    return parent.isValid() ? 0 : m_games.size();
}

QVariant GameAppConfigModel::data(const QModelIndex& index, int role) const
{
    const int row = index.row();
    if (row < 0 || row >= m_games.size())
        return {};
    const GameAppConfigInfo& game = m_games.at(row);
    switch (role) {
    case AppNameRole: return game.appName;
    case AppIconRole: return game.appIcon;
    case MouseConfigIdRole: return game.mouseConfigId;
    case KeyboardConfigIdRole: return game.keyboardConfigId;
    case ConfigedRole: return game.configed;
    case AppPathRole: return game.appPath;
    case KeyboardNameRole: return game.keyboardName;
    default: return {};
    }
}

// QML delegates bind to these names, so renaming one here breaks the bindings that use it.
QHash<int, QByteArray> GameAppConfigModel::roleNames() const
{
    return {
        {AppNameRole, "appName"},
        {AppIconRole, "appIcon"},
        {MouseConfigIdRole, "mouseConfigId"},
        {KeyboardConfigIdRole, "keyboardConfigId"},
        {ConfigedRole, "configed"},
        {AppPathRole, "appPath"},
        {KeyboardNameRole, "keyboardName"},
    };
}

void GameAppConfigModel::addGameAppConfig(const QString& appName, const QString& appIcon, const QString& path,
                                          bool configed, int mouseConfigId, int keyboardConfigId,
                                          const QString& keyboardName)
{
    const int row = m_games.size();
    beginInsertRows(QModelIndex(), row, row);
    // The values follow the field order of GameAppConfigInfo, not that of the parameters:
    // `configed` comes fourth in the call but last in the record. No check for an equal path is
    // made, so adding a game twice gives two rows.
    m_games.append({appName, appIcon, path, mouseConfigId, keyboardConfigId, keyboardName, configed});
    endInsertRows();
}

void GameAppConfigModel::removeGameAppConfig(int index)
{
    if (index < 0 || index >= m_games.size())
        return;
    beginRemoveRows(QModelIndex(), index, index);
    m_games.removeAt(index);
    endRemoveRows();
}

void GameAppConfigModel::updateGameAppConfig(int index, bool configed, int mouseConfigId, int keyboardConfigId,
                                             const QString& keyboardName)
{
    if (index < 0 || index >= m_games.size())
        return;
    // The reference points into the list, so the assignments change the stored row directly. Name,
    // icon and path stay as they were and are therefore missing from the roles signalled below.
    GameAppConfigInfo& game = m_games[index];
    game.configed = configed;
    game.mouseConfigId = mouseConfigId;
    game.keyboardConfigId = keyboardConfigId;
    game.keyboardName = keyboardName;
    // The parameter `index` hides the model's index() method, hence `this->`.
    const QModelIndex changed = this->index(index, 0);
    emit dataChanged(changed, changed, {MouseConfigIdRole, KeyboardConfigIdRole, ConfigedRole, KeyboardNameRole});
}

void GameAppConfigModel::clear()
{
    // A reset also works on an empty list, so no size check is needed.
    beginResetModel();
    m_games.clear();
    endResetModel();
}
