#include "SettingsStore.h"

#if __has_include("ConfigEngine.h")
#include "ConfigEngineStore.h"
#else
#include "MemorySettingsStore.h"
#endif

SettingsStore::SettingsStore(QObject* parent)
    : QObject(parent)
{
}

SettingsStore::~SettingsStore() = default;

SettingsStore* SettingsStore::create(const QHash<QString, QString>& paths, QObject* parent)
{
#if __has_include("ConfigEngine.h")
    return new ConfigEngineStore(paths, parent);
#else
    // Until the settings file engine is part of the build the program keeps its
    // settings for the run only.
    Q_UNUSED(paths)
    qInfo("Settings are kept in memory for this run");
    return new MemorySettingsStore(parent);
#endif
}
