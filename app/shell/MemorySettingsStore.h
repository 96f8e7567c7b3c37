#pragma once

#include "SettingsStore.h"

#include <QJsonObject>

class QTranslator;

// Settings held in memory, with an optional template for reads with fallback;
// used by tests and by builds without the settings file engine.
class MemorySettingsStore : public SettingsStore
{
    Q_OBJECT
public:
    explicit MemorySettingsStore(QObject* parent = nullptr);

    QJsonValue getValue(const QString& key, bool fromDefault) override;
    void setValue(const QString& key, const QJsonValue& value) override;
    QTranslator* translator() override;

    void setTemplate(const QJsonObject& defaults);
    QJsonObject values() const;
    int writeCount() const;

private:
    QJsonObject m_values;
    QJsonObject m_template;
    QTranslator* m_translator;
    int m_writes = 0;
};
