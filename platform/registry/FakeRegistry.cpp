#include "FakeRegistry.h"

QString FakeRegistry::id(Root root, const QString& subKey, View view)
{
    return QStringLiteral("%1:%2:").arg(view == View::Bits64 ? 64 : 32).arg(int(root))
        + cleanSubKey(subKey).toLower();
}

FakeRegistry::Key& FakeRegistry::key(Root root, const QString& subKey, View view)
{
    // Creating a key creates its parents, as the registry has them.
    const QStringList parts = cleanSubKey(subKey).split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    QString path;
    m_keys[id(root, QString(), view)];
    for (const QString& part : parts) {
        path = path.isEmpty() ? part : path + QLatin1Char('\\') + part;
        Key& k = m_keys[id(root, path, view)];
        if (k.name.isEmpty())
            k.name = part;
    }
    return m_keys[id(root, subKey, view)];
}

const FakeRegistry::Key* FakeRegistry::findKey(Root root, const QString& subKey, View view) const
{
    const auto it = m_keys.constFind(id(root, subKey, view));
    return it == m_keys.constEnd() ? nullptr : &*it;
}

Registry::Value FakeRegistry::read(const QString& keyPath, const QString& valueName, View view) const
{
    return readValue(Root::LocalMachine, normalizedPath(keyPath), valueName, view);
}

QStringList FakeRegistry::childKeys(const QString& keyPath, View view) const
{
    return subKeys(Root::LocalMachine, normalizedPath(keyPath), view);
}

Registry::Value FakeRegistry::readValue(Root root, const QString& subKey, const QString& valueName, View view) const
{
    ++m_reads;
    Value value;
    const Key* k = findKey(root, subKey, view);
    if (!k)
        return value;
    if (k->status != Status::Ok) {
        value.status = k->status;
        value.errorCode = k->errorCode;
        return value;
    }
    const auto status = k->valueStatus.constFind(valueName);
    if (status != k->valueStatus.constEnd()) {
        value.status = status->first;
        value.errorCode = status->second;
        return value;
    }
    const auto stored = k->values.constFind(valueName);
    if (stored == k->values.constEnd()) {
        value.status = Status::ValueMissing;
        return value;
    }
    value.status = Status::Ok;
    value.type = stored->type;
    value.data = stored->data;
    value.storedType = stored->storedType != 0 ? stored->storedType : storedTypeOf(stored->type);
    return value;
}

Registry::Status FakeRegistry::writeValue(Root root, const QString& subKey, const QString& valueName, Type type,
                                          const QVariant& data, View view)
{
    if (refused(root) || guarded(root, subKey, view))
        return Status::AccessDenied;
    ++m_writes;
    key(root, subKey, view).values.insert(valueName, Stored{type, data, 0});
    return Status::Ok;
}

Registry::Status FakeRegistry::writeRawValue(Root root, const QString& subKey, const QString& valueName,
                                             quint32 storedType, const QByteArray& bytes, View view)
{
    if (refused(root) || guarded(root, subKey, view))
        return Status::AccessDenied;
    ++m_writes;
    key(root, subKey, view).values.insert(valueName, Stored{Type::Other, bytes, storedType});
    return Status::Ok;
}

bool FakeRegistry::guarded(Root root, const QString& subKey, View view) const
{
    QStringList parts = cleanSubKey(subKey).split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    for (; !parts.isEmpty(); parts.removeLast()) {
        const Key* k = findKey(root, parts.join(QLatin1Char('\\')), view);
        if (k && k->protectedKey)
            return k->owner != QLatin1String("Administrators") || !k->access.contains(QLatin1String("Administrators"));
    }
    return false;
}

void FakeRegistry::protectKey(Root root, const QString& subKey, View view)
{
    Key& k = key(root, subKey, view);
    k.protectedKey = true;
    k.owner = QStringLiteral("TrustedInstaller");
    k.access = QStringList{QStringLiteral("TrustedInstaller")};
}

Registry::Status FakeRegistry::setKeyOwner(Root root, const QString& subKey, const QString& owner, View view)
{
    if (!keyExists(root, subKey, view))
        return Status::KeyMissing;
    key(root, subKey, view).owner = owner;
    return Status::Ok;
}

Registry::Status FakeRegistry::grantKeyAccess(Root root, const QString& subKey, const QString& trustee, View view)
{
    if (!keyExists(root, subKey, view))
        return Status::KeyMissing;
    Key& k = key(root, subKey, view);
    if (!k.access.contains(trustee))
        k.access.append(trustee);
    return Status::Ok;
}

QString FakeRegistry::keyOwner(Root root, const QString& subKey, View view) const
{
    const Key* k = findKey(root, subKey, view);
    return k ? k->owner : QString();
}

QStringList FakeRegistry::keyAccess(Root root, const QString& subKey, View view) const
{
    const Key* k = findKey(root, subKey, view);
    return k ? k->access : QStringList();
}

Registry::Status FakeRegistry::deleteValue(Root root, const QString& subKey, const QString& valueName, View view)
{
    if (refused(root))
        return Status::AccessDenied;
    auto it = m_keys.find(id(root, subKey, view));
    if (it == m_keys.end())
        return Status::KeyMissing;
    return it->values.remove(valueName) > 0 ? Status::Ok : Status::ValueMissing;
}

bool FakeRegistry::keyExists(Root root, const QString& subKey, View view) const
{
    const Key* k = findKey(root, subKey, view);
    return k && k->status == Status::Ok;
}

Registry::Status FakeRegistry::createKey(Root root, const QString& subKey, View view)
{
    if (guarded(root, subKey, view))
        return Status::AccessDenied;
    if (keyExists(root, subKey, view))
        return Status::Ok;
    if (refused(root))
        return Status::AccessDenied;
    key(root, subKey, view);
    return Status::Ok;
}

Registry::Status FakeRegistry::deleteKeyTree(Root root, const QString& subKey, View view)
{
    if (refused(root))
        return Status::AccessDenied;
    const QString self = id(root, subKey, view);
    if (!m_keys.contains(self))
        return Status::KeyMissing;
    const QString below = self + QLatin1Char('\\');
    for (auto it = m_keys.begin(); it != m_keys.end();) {
        if (it.key() == self || it.key().startsWith(below))
            it = m_keys.erase(it);
        else
            ++it;
    }
    return Status::Ok;
}

QStringList FakeRegistry::subKeys(Root root, const QString& subKey, View view) const
{
    QString parent = id(root, subKey, view);
    if (!cleanSubKey(subKey).isEmpty())
        parent += QLatin1Char('\\');
    QStringList names;
    for (auto it = m_keys.constBegin(); it != m_keys.constEnd(); ++it) {
        if (it.key().size() > parent.size() && it.key().startsWith(parent)
            && !it.key().mid(parent.size()).contains(QLatin1Char('\\')))
            names.append(it->name);
    }
    return names;
}

QStringList FakeRegistry::valueNames(Root root, const QString& subKey, View view) const
{
    const Key* k = findKey(root, subKey, view);
    return k ? k->values.keys() : QStringList();
}

void FakeRegistry::setValue(const QString& keyPath, const QString& valueName, const QVariant& data, View view)
{
    key(Root::LocalMachine, normalizedPath(keyPath), view).values.insert(valueName, Stored{typeOf(data), data, 0});
}

void FakeRegistry::setKeyStatus(const QString& keyPath, Status status, int errorCode, View view)
{
    Key& k = key(Root::LocalMachine, normalizedPath(keyPath), view);
    k.status = status;
    k.errorCode = errorCode;
}

void FakeRegistry::setValueStatus(const QString& keyPath, const QString& valueName, Status status,
                                  int errorCode, View view)
{
    key(Root::LocalMachine, normalizedPath(keyPath), view).valueStatus.insert(valueName, qMakePair(status, errorCode));
}
