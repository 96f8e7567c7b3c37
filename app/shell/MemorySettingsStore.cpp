/*
 * Keeps settings in a JSON object and counts and announces each write. Reads can fall back to a
 * template, whose value is then stored like any other.
 */
#include "MemorySettingsStore.h"

#include <QTranslator>

MemorySettingsStore::MemorySettingsStore(QObject* parent)
    : SettingsStore(parent)
    , m_translator(new QTranslator(this))
{
}

QJsonValue MemorySettingsStore::getValue(const QString& key, bool fromDefault)
{
    const QJsonValue value = m_values.value(key);
    // Only a missing key is undefined; a stored JSON null counts as a value and is returned
    // without fallback.
    if (!value.isUndefined() || !fromDefault)
        return value;
    const QJsonValue fallback = m_template.value(key);
    if (fallback.isUndefined())
        return QJsonValue(QString());
    // So a first read with fallback raises writeCount and emits configChanged; later reads find
    // the stored value.
    setValue(key, fallback);
    return fallback;
}

void MemorySettingsStore::setValue(const QString& key, const QJsonValue& value)
{
    m_values.insert(key, value);
    ++m_writes;
    emit configChanged(key);
}

QTranslator* MemorySettingsStore::translator()
{
    return m_translator;
}

void MemorySettingsStore::setTemplate(const QJsonObject& defaults)
{
    m_template = defaults;
}

QJsonObject MemorySettingsStore::values() const
{
    return m_values;
}

int MemorySettingsStore::writeCount() const
{
    return m_writes;
}
