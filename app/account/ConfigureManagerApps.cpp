// The per-application profiles: the application file, the bindings of the
// device's configurations to programs and the foreground watcher that applies
// them. Until they are in place the application list stays empty.

#include "ConfigureManager.h"

void ConfigureManager::constructApps()
{
}

void ConfigureManager::destroyApps()
{
}

void ConfigureManager::loadGameAppConfigs()
{
}

void ConfigureManager::deleteGameConfigById(int id)
{
    Q_UNUSED(id)
}

void ConfigureManager::renameGameConfigBindings(int id, const QString& name)
{
    Q_UNUSED(id)
    Q_UNUSED(name)
}
