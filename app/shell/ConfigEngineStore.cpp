/*
 * Adapts the settings engine to the store interface by forwarding each call unchanged and relaying
 * the engine's change signal as its own.
 */
#include "ConfigEngineStore.h"

#include "ConfigEngine.h"

ConfigEngineStore::ConfigEngineStore(const QHash<QString, QString>& paths, QObject* parent)
    : SettingsStore(parent)
    , m_engine(new ConfigEngine(this))
{
    // Loading comes before the connection, so a change signalled during initConfig does not reach
    // this store's listeners.
    m_engine->initConfig(paths);
    connect(m_engine, &ConfigEngine::configChanged, this, &SettingsStore::configChanged);
}

QJsonValue ConfigEngineStore::getValue(const QString& key, bool fromDefault)
{
    return m_engine->getValue(key, fromDefault);
}

void ConfigEngineStore::setValue(const QString& key, const QJsonValue& value)
{
    m_engine->setValue(key, value);
}

void ConfigEngineStore::storeDefault(const QString& key, const QJsonValue& value)
{
    m_engine->storeDefault(key, value);
}

QTranslator* ConfigEngineStore::translator()
{
    return m_engine->translator();
}

ConfigEngine* ConfigEngineStore::engine() const
{
    return m_engine;
}
