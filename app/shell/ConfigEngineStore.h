#pragma once

#include "SettingsStore.h"

class ConfigEngine;

// The program's settings file engine seen through the shell's settings interface.
// The engine is a child of this object, so it lives exactly as long as the store.
// Adds no signals of its own (it forwards the engine's), so it needs no meta-object.
class ConfigEngineStore : public SettingsStore
{
public:
    ConfigEngineStore(const QHash<QString, QString>& paths, QObject* parent);

    QJsonValue getValue(const QString& key, bool fromDefault) override;
    void setValue(const QString& key, const QJsonValue& value) override;
    void storeDefault(const QString& key, const QJsonValue& value) override;
    QTranslator* translator() override;

    ConfigEngine* engine() const;

private:
    ConfigEngine* m_engine;
};
