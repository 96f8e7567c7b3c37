/*
 * Binds the abstract store to ConfigEngineStore in one place, so that callers of create() need
 * only the interface.
 */
#include "SettingsStore.h"

#include "ConfigEngineStore.h"

SettingsStore::SettingsStore(QObject* parent)
    : QObject(parent)
{
}

SettingsStore::~SettingsStore() = default;

SettingsStore* SettingsStore::create(const QHash<QString, QString>& paths, QObject* parent)
{
    return new ConfigEngineStore(paths, parent);
}
