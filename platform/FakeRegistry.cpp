#include "FakeRegistry.h"

QString FakeRegistry::id(const QString& keyPath, View view)
{
    return (view == View::Bits64 ? QStringLiteral("64:") : QStringLiteral("32:"))
        + normalizedPath(keyPath).toLower();
}

FakeRegistry::Key& FakeRegistry::key(const QString& keyPath, View view)
{
    // Creating a key creates its parents, as the registry has them.
    const QStringList parts = normalizedPath(keyPath).split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    QString path;
    for (const QString& part : parts) {
        path = path.isEmpty() ? part : path + QLatin1Char('\\') + part;
        Key& k = m_keys[id(path, view)];
        if (k.name.isEmpty())
            k.name = part;
    }
    return m_keys[id(keyPath, view)];
}

Registry::Value FakeRegistry::read(const QString& keyPath, const QString& valueName, View view) const
{
    ++m_reads;
    Value value;
    const auto it = m_keys.constFind(id(keyPath, view));
    if (it == m_keys.constEnd())
        return value;
    if (it->status != Status::Ok) {
        value.status = it->status;
        value.errorCode = it->errorCode;
        return value;
    }
    const auto status = it->valueStatus.constFind(valueName);
    if (status != it->valueStatus.constEnd()) {
        value.status = status->first;
        value.errorCode = status->second;
        return value;
    }
    if (!it->values.contains(valueName)) {
        value.status = Status::ValueMissing;
        return value;
    }
    value.status = Status::Ok;
    value.data = it->values.value(valueName);
    return value;
}

QStringList FakeRegistry::childKeys(const QString& keyPath, View view) const
{
    const QString parent = id(keyPath, view) + QLatin1Char('\\');
    QStringList names;
    for (auto it = m_keys.constBegin(); it != m_keys.constEnd(); ++it) {
        if (it.key().startsWith(parent) && !it.key().mid(parent.size()).contains(QLatin1Char('\\')))
            names.append(it->name);
    }
    return names;
}

void FakeRegistry::setValue(const QString& keyPath, const QString& valueName, const QVariant& data, View view)
{
    key(keyPath, view).values.insert(valueName, data);
}

void FakeRegistry::setKeyStatus(const QString& keyPath, Status status, int errorCode, View view)
{
    Key& k = key(keyPath, view);
    k.status = status;
    k.errorCode = errorCode;
}

void FakeRegistry::setValueStatus(const QString& keyPath, const QString& valueName, Status status,
                                  int errorCode, View view)
{
    key(keyPath, view).valueStatus.insert(valueName, qMakePair(status, errorCode));
}
