/*
 * Serves a list of applications to Qt views and owns the profile model attached to each row. Reads
 * and edits go through roles, while rows are added and removed by separate methods that wrap each
 * change in the begin and end calls views rely on. Removing a row, clearing the list and
 * destroying the model each delete the attached models. Bad rows and roles are mostly reported
 * through ListModelLog.
 */
#include "AppModel.h"

#include "ListModelLog.h"
#include "SubConfigModel.h"

AppModel::AppModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

AppModel::~AppModel()
{
    // Rows without profiles hold a null pointer, which delete ignores. qAsConst keeps the loop
    // from detaching the vector.
    for (const AppItemInfo& app : qAsConst(m_apps))
        delete app.config.data();
}

int AppModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_apps.size();
}

QVariant AppModel::data(const QModelIndex& index, int role) const
{
    const int row = index.row();
    if (row < 0 || row >= m_apps.size()) {
        ListModelLog::invalidIndex("AppModel::data", row);
        return {};
    }
    const AppItemInfo& app = m_apps.at(row);
    switch (role) {
    case AppNameRole: return app.appName;
    case AppIconRole: return app.appIcon;
    case AppPathRole: return app.appPath;
    case WindowTitleRole: return app.windowTitle;
    case ConfigRole:
        // A QML view takes the pointer as its model; a row without profiles
        // gives a null pointer, not an invalid value.
        static const int registered = qRegisterMetaType<SubConfigModel*>();
        Q_UNUSED(registered)
        return QVariant::fromValue(app.config.data());
    default:
        ListModelLog::invalidRole("AppModel::data", role);
        return {};
    }
}

bool AppModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const int row = index.row();
    if (row < 0 || row >= m_apps.size()) {
        ListModelLog::invalidIndex("AppModel::setData", row);
        return false;
    }
    AppItemInfo& app = m_apps[row];
    switch (role) {
    case AppNameRole: app.appName = value.toString(); break;
    case AppIconRole: app.appIcon = value.toString(); break;
    case AppPathRole: app.appPath = value.toString(); break;
    case WindowTitleRole: app.windowTitle = value.toString(); break;
    // ConfigRole ends here too: replacing the pointer through setData() would bypass the row's
    // ownership.
    default:
        ListModelLog::invalidRole("AppModel::setData", role);
        return false;
    }
    emit dataChanged(index, index, {role});
    return true;
}

QHash<int, QByteArray> AppModel::roleNames() const
{
    return {
        {AppNameRole, "appName"},
        {AppIconRole, "appIcon"},
        {AppPathRole, "appPath"},
        {WindowTitleRole, "windowTitle"},
        {ConfigRole, "config"},
    };
}

void AppModel::append(const QString& appName, const QString& appIcon, const QString& appPath,
                      const QString& windowTitle, QPointer<SubConfigModel> config)
{
    // The new row's number is the old size: with 3 rows, the insertion is announced as row 3 to 3,
    // both ends inclusive.
    const int row = m_apps.size();
    beginInsertRows(QModelIndex(), row, row);
    m_apps.append({appName, appIcon, appPath, windowTitle, config});
    endInsertRows();
}

SubConfigModel* AppModel::configModelAt(int index) const
{
    if (index < 0 || index >= m_apps.size())
        return nullptr;
    return m_apps.at(index).config.data();
}

void AppModel::removeAtIndex(int index)
{
    if (index < 0 || index >= m_apps.size()) {
        ListModelLog::invalidIndex("AppModel::removeAtIndex", index);
        return;
    }
    beginRemoveRows(QModelIndex(), index, index);
    // Deleted while the row is still in the vector. The QPointer turns null at once, so a read of
    // the row gives a null pointer, not a dangling one. If two rows hold the same model, the
    // second one's guard is cleared as well.
    delete m_apps.at(index).config.data();
    m_apps.removeAt(index);
    endRemoveRows();
}

void AppModel::clear()
{
    beginResetModel();
    // The models go first, because emptying the vector would drop the last pointers to them
    // without deleting them.
    for (const AppItemInfo& app : qAsConst(m_apps))
        delete app.config.data();
    m_apps.clear();
    endResetModel();
}
