#include "KitRegistry.h"

#include "KitSecurityAttributes.h"
#include "KitText.h"
#include "RegistryException.h"

#include <QSaveFile>
#include <QtEndian>

namespace {

constexpr Registry::View View64 = Registry::View::Bits64;
// The longest key name the registry has.
constexpr int LongestKeyName = 255;
const QString Administrators = QStringLiteral("Administrators");

[[noreturn]] void raise(const QString& message)
{
    throw RegistryException(message);
}

QString withText(const QString& message, int code)
{
    return message + QStringLiteral(": ") + KitText::systemErrorText(code);
}

QString valuePath(const QString& key, const QString& name)
{
    return key + QLatin1Char('\\') + name;
}

bool keyPresent(const KitRegistry::Key& key)
{
    return key.subKey.isEmpty() || Registry::current().keyExists(key.root, key.subKey, View64);
}

// Opens the key or raises the opening message.
KitRegistry::Key openedKey(const QString& key)
{
    return KitRegistry::openRegKey(key);
}

// The value of the reader's own type; raises the reading or type messages.
Registry::Value readTyped(const QString& key, const QString& name, quint32 storedType)
{
    const KitRegistry::Key opened = openedKey(key);
    const Registry::Value value = Registry::current().readValue(opened.root, opened.subKey, name, View64);
    if (!value.ok())
        raise(withText(QStringLiteral("Error while reading registry value ") + valuePath(key, name),
                       Registry::errorCodeOf(value.status, value.errorCode)));
    if (value.storedType != storedType)
        raise(QStringLiteral("Registry value ") + valuePath(key, name) + QStringLiteral(" has wrong type"));
    return value;
}

void writeTyped(const QString& key, const QString& name, Registry::Type type, const QVariant& data)
{
    const KitRegistry::Key opened = openedKey(key);
    const Registry::Status status = Registry::current().writeValue(opened.root, opened.subKey, name, type, data, View64);
    if (status != Registry::Status::Ok)
        raise(withText(QStringLiteral("Error while writing to registry value ") + valuePath(key, name),
                       Registry::errorCodeOf(status)));
}

} // namespace

namespace KitRegistry {

QString splitRegPath(const QString& key, Registry::Root* root)
{
    const int slash = key.indexOf(QLatin1Char('\\'));
    if (slash < 0)
        raise(QStringLiteral("Key ") + key + QStringLiteral(" has invalid format"));
    const QString rootName = key.left(slash);
    static const struct
    {
        const char* name;
        Registry::Root root;
    } roots[] = {
        {"HKEY_CLASSES_ROOT", Registry::Root::ClassesRoot},
        {"HKEY_CURRENT_CONFIG", Registry::Root::CurrentConfig},
        {"HKEY_CURRENT_USER", Registry::Root::CurrentUser},
        {"HKEY_LOCAL_MACHINE", Registry::Root::LocalMachine},
        {"HKEY_USERS", Registry::Root::Users},
    };
    const QString upper = KitText::toUpperCopy(rootName);
    for (const auto& entry : roots) {
        if (upper == QLatin1String(entry.name)) {
            if (root)
                *root = entry.root;
            return key.mid(slash + 1);
        }
    }
    raise(QStringLiteral("Unknown root key ") + rootName);
}

Key openRegKey(const QString& key)
{
    Key opened;
    opened.subKey = splitRegPath(key, &opened.root);
    if (!keyPresent(opened))
        raise(withText(QStringLiteral("Error while opening registry key ") + key, Registry::ErrorFileNotFound));
    opened.open = true;
    return opened;
}

bool hasRegKey(const QString& key)
{
    Key opened;
    opened.subKey = splitRegPath(key, &opened.root);
    return keyPresent(opened);
}

bool hasRegValue(const QString& key, const QString& name)
{
    const Key opened = openedKey(key);
    return Registry::current().readValue(opened.root, opened.subKey, name, View64).ok();
}

QString readRegString(const QString& key, const QString& name)
{
    const Registry::Value value = readTyped(key, name, Registry::RegSz);
    if (value.type == Registry::Type::String)
        return value.data.toString();
    // Stored bytes as they are: a final NUL is dropped, a string stored
    // without one keeps every character.
    const QByteArray bytes = value.data.toByteArray();
    QString text;
    for (int i = 0; i + 1 < bytes.size(); i += 2)
        text += QChar(qFromLittleEndian<quint16>(bytes.constData() + i));
    if (text.endsWith(QChar(0)))
        text.chop(1);
    return text;
}

quint32 readRegDword(const QString& key, const QString& name)
{
    const Registry::Value value = readTyped(key, name, Registry::RegDword);
    if (value.type == Registry::Type::Dword)
        return value.data.toUInt();
    QByteArray bytes = value.data.toByteArray().left(4);
    bytes.append(QByteArray(4 - bytes.size(), '\0'));
    return qFromLittleEndian<quint32>(bytes.constData());
}

QByteArray readRegBinary(const QString& key, const QString& name)
{
    return readTyped(key, name, Registry::RegBinary).data.toByteArray();
}

int readRegBinaryInto(const QString& key, const QString& name, void* buffer, int size)
{
    const QByteArray bytes = readRegBinary(key, name);
    const int count = buffer && size > 0 ? std::min(size, int(bytes.size())) : 0;
    if (count > 0)
        std::memcpy(buffer, bytes.constData(), size_t(count));
    return count;
}

void writeRegString(const QString& key, const QString& name, const QString& text)
{
    writeTyped(key, name, Registry::Type::String, text);
}

void writeRegDword(const QString& key, const QString& name, quint32 value)
{
    writeTyped(key, name, Registry::Type::Dword, value);
}

void writeRegBinary(const QString& key, const QString& name, const void* bytes, int size)
{
    const QByteArray data = bytes && size > 0 ? QByteArray(static_cast<const char*>(bytes), size) : QByteArray();
    writeTyped(key, name, Registry::Type::Binary, data);
}

void writeRegMultiString(const QString& key, const QString& name, const QString& text)
{
    writeTyped(key, name, Registry::Type::MultiString, QStringList{text});
}

void deleteRegValue(const QString& key, const QString& name)
{
    const Key opened = openedKey(key);
    const Registry::Status status = Registry::current().deleteValue(opened.root, opened.subKey, name, View64);
    if (status != Registry::Status::Ok)
        raise(withText(QStringLiteral("Error while deleting registry value ") + valuePath(key, name),
                       Registry::errorCodeOf(status)));
}

void createRegKey(const QString& key, KitSecurityAttributes* attributes)
{
    Key opened;
    opened.subKey = splitRegPath(key, &opened.root);
    const Registry::Status status = Registry::current().createKey(opened.root, opened.subKey, View64);
    if (status != Registry::Status::Ok)
        raise(withText(QStringLiteral("Error while creating registry key ") + key, Registry::errorCodeOf(status)));
    if (attributes)
        attributes->hasDescriptor = false;
}

void deleteRegKey(const QString& key)
{
    Key opened;
    opened.subKey = splitRegPath(key, &opened.root);
    Registry& registry = Registry::current();
    Registry::Status status = Registry::Status::KeyMissing;
    if (keyPresent(opened))
        status = registry.subKeys(opened.root, opened.subKey, View64).isEmpty()
                     ? registry.deleteKeyTree(opened.root, opened.subKey, View64)
                     : Registry::Status::AccessDenied;
    if (status != Registry::Status::Ok)
        raise(withText(QStringLiteral("Error while deleting registry key ") + key, Registry::errorCodeOf(status)));
}

QStringList listRegSubKeys(const QString& key)
{
    const Key opened = openedKey(key);
    const QStringList names = Registry::current().subKeys(opened.root, opened.subKey, View64);
    for (const QString& name : names) {
        if (name.size() > LongestKeyName)
            raise(withText(QStringLiteral("Error while enumerating sub keys of registry key ") + key,
                           Registry::ErrorMoreData));
    }
    return names;
}

bool isRegKeyEmpty(const QString& key)
{
    Key opened;
    opened.subKey = splitRegPath(key, &opened.root);
    if (!keyPresent(opened))
        raise(withText(QStringLiteral("Error while reading info for registry key ") + key,
                       Registry::ErrorFileNotFound));
    const Registry& registry = Registry::current();
    return registry.subKeys(opened.root, opened.subKey, View64).isEmpty()
        && registry.valueNames(opened.root, opened.subKey, View64).isEmpty();
}

void ensureRegKeyWritable(const QString& key)
{
    Key opened;
    opened.subKey = splitRegPath(key, &opened.root);
    if (!keyPresent(opened))
        raise(withText(QStringLiteral("Error while getting security information for registry key ") + key,
                       Registry::ErrorFileNotFound));
    const Registry::Status status =
        Registry::current().grantKeyAccess(opened.root, opened.subKey, Administrators, View64);
    if (status != Registry::Status::Ok)
        raise(withText(QStringLiteral("Error while setting security information for registry key ") + key,
                       Registry::errorCodeOf(status)));
}

void takeRegKeyOwnership(const QString& key)
{
    const Key opened = openedKey(key);
    const Registry::Status status = Registry::current().setKeyOwner(opened.root, opened.subKey, Administrators, View64);
    if (status != Registry::Status::Ok)
        raise(withText(QStringLiteral("Error while setting security information for registry key ") + key,
                       Registry::errorCodeOf(status)));
}

void exportRegValues(const QString& key, const QStringList& names, const QString& fileName)
{
    // Every value is read before the file is replaced: a failed read leaves the
    // file as it was.
    QString script = QStringLiteral("Windows Registry Editor Version 5.00\n\n");
    script += QLatin1Char('[') + key + QStringLiteral("]\n");
    for (const QString& name : names)
        script += QLatin1Char('"') + name + QStringLiteral("\"=\"") + readRegString(key, name) + QStringLiteral("\"\n");
    script += QLatin1Char('\n');
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        raise(QStringLiteral("Error while opening file ") + fileName + QStringLiteral(" for writing"));
    file.write(script.toLocal8Bit());
    if (!file.commit())
        raise(QStringLiteral("Error while opening file ") + fileName + QStringLiteral(" for writing"));
}

QString guidToString(const QUuid& guid)
{
    return guid.toString(QUuid::WithBraces).toUpper();
}

bool isWindowsAtLeast(int major, int minor)
{
    const quint32 version = Registry::current().systemVersion();
    return version >= (quint32(major) << 16 | quint32(minor));
}

QByteArray multiStringBytes(const QStringList& strings)
{
    QByteArray bytes;
    auto append = [&bytes](ushort unit) {
        bytes.append(char(unit & 0xFF));
        bytes.append(char(unit >> 8));
    };
    for (const QString& string : strings) {
        for (const QChar c : string)
            append(c.unicode());
        append(0);
    }
    append(0);
    return bytes;
}

} // namespace KitRegistry
