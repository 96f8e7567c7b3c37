#include "RegistryAccess.h"

#include <QDebug>

#include <cstring>

namespace {

using Root = Registry::Root;
using View = Registry::View;
using Status = Registry::Status;
using Type = Registry::Type;

constexpr View Views[] = {View::Bits64, View::Bits32};
// The library runs as a program of its own width: its own view is the 64-bit one.
constexpr View OwnView = View::Bits64;

struct Key
{
    bool valid = false;
    Root root = Root::CurrentUser;
    QString subKey;
};

Key keyOf(const QString& path)
{
    Key key;
    key.valid = RegistryAccess::splitRegistryPath(path, &key.root, &key.subKey);
    return key;
}

Registry& registry()
{
    return Registry::current();
}

// The view in which the key opens, 64-bit first; false when it opens in none.
bool openView(const Key& key, View* view)
{
    for (View v : Views) {
        if (registry().keyExists(key.root, key.subKey, v)) {
            *view = v;
            return true;
        }
    }
    return false;
}

// Creates or opens the key, 64-bit view first.
bool writeView(const Key& key, View* view)
{
    for (View v : Views) {
        if (registry().createKey(key.root, key.subKey, v) == Status::Ok) {
            *view = v;
            return true;
        }
    }
    return false;
}

bool writeBoth(const Key& key, const QString& name, Type type, const QVariant& data)
{
    for (View v : Views) {
        if (registry().writeValue(key.root, key.subKey, name, type, data, v) == Status::Ok)
            return true;
    }
    return false;
}

} // namespace

namespace RegistryAccess {

bool splitRegistryPath(const QString& path, Registry::Root* root, QString* subKey)
{
    static const struct
    {
        const char* prefix;
        Root root;
    } roots[] = {{"HKEY_CURRENT_USER\\", Root::CurrentUser},
                 {"HKEY_LOCAL_MACHINE\\", Root::LocalMachine},
                 {"HKEY_CLASSES_ROOT\\", Root::ClassesRoot},
                 {"HKEY_USERS\\", Root::Users},
                 {"HKEY_CURRENT_CONFIG\\", Root::CurrentConfig}};
    for (const auto& entry : roots) {
        const QLatin1String prefix(entry.prefix);
        if (path.startsWith(prefix, Qt::CaseSensitive)) {
            if (root)
                *root = entry.root;
            if (subKey)
                *subKey = path.mid(prefix.size());
            return true;
        }
    }
    return false;
}

bool keyExists(const QString& path)
{
    const Key key = keyOf(path);
    return key.valid && registry().keyExists(key.root, key.subKey, OwnView);
}

bool valueExists(const QString& path, const QString& name)
{
    const Key key = keyOf(path);
    if (!key.valid)
        return false;
    for (View v : Views) {
        if (registry().readValue(key.root, key.subKey, name, v).ok())
            return true;
    }
    return false;
}

bool createKey(const QString& path)
{
    const Key key = keyOf(path);
    return key.valid && registry().createKey(key.root, key.subKey, OwnView) == Status::Ok;
}

void deleteKeyTree(const QString& path)
{
    const Key key = keyOf(path);
    if (!key.valid)
        return;
    const Status status = registry().deleteKeyTree(key.root, key.subKey, OwnView);
    if (status != Status::Ok)
        qWarning().noquote() << "SHDeleteKeyW failed:" << int(status == Status::KeyMissing ? 2 : 5);
}

QString readStringValue(const QString& path, const QString& name)
{
    const Key key = keyOf(path);
    if (!key.valid)
        return QString();
    for (View v : Views) {
        const Registry::Value value = registry().readValue(key.root, key.subKey, name, v);
        if (!value.ok())
            continue;
        // A value of another type ends the search: no other view is asked.
        if (value.type != Type::String)
            return QString();
        const QString text = value.data.toString();
        const int end = text.indexOf(QChar(0));
        return end < 0 ? text : text.left(end);
    }
    return QString();
}

quint32 readDwordValue(const QString& path, const QString& name)
{
    const Key key = keyOf(path);
    View view = View::Bits64;
    if (!key.valid || !openView(key, &view))
        return 0;
    const Registry::Value value = registry().readValue(key.root, key.subKey, name, view);
    return value.ok() && value.type == Type::Dword ? value.data.toUInt() : 0;
}

QByteArray readBinaryValue(const QString& path, const QString& name)
{
    const Key key = keyOf(path);
    View view = View::Bits64;
    if (!key.valid || !openView(key, &view))
        return QByteArray();
    const Registry::Value value = registry().readValue(key.root, key.subKey, name, view);
    return value.ok() && value.type == Type::Binary ? value.data.toByteArray() : QByteArray();
}

bool readBinaryBlock(const QString& path, const QString& name, void* buffer, int size)
{
    const Key key = keyOf(path);
    if (!key.valid || !buffer || size < 0)
        return false;
    for (View v : Views) {
        const Registry::Value value = registry().readValue(key.root, key.subKey, name, v);
        if (!value.ok() || value.type != Type::Binary)
            continue;
        const QByteArray bytes = value.data.toByteArray();
        if (bytes.size() != size)
            continue;
        std::memcpy(buffer, bytes.constData(), size_t(size));
        return true;
    }
    return false;
}

void writeStringValue(const QString& path, const QString& name, const QString& text)
{
    const Key key = keyOf(path);
    if (key.valid)
        writeBoth(key, name, Type::String, text);
}

void writeDwordValue(const QString& path, const QString& name, quint32 value)
{
    const Key key = keyOf(path);
    if (key.valid)
        writeBoth(key, name, Type::Dword, value);
}

void writeBinaryValue(const QString& path, const QString& name, const QByteArray& bytes)
{
    const Key key = keyOf(path);
    View view = View::Bits64;
    if (key.valid && writeView(key, &view))
        registry().writeValue(key.root, key.subKey, name, Type::Binary, bytes, view);
}

bool writeBinaryBlock(const QString& path, const QString& name, const void* data, int size)
{
    const Key key = keyOf(path);
    if (!key.valid || !data || size < 0)
        return false;
    return writeBoth(key, name, Type::Binary, QByteArray(static_cast<const char*>(data), size));
}

void deleteValue(const QString& path, const QString& name)
{
    const Key key = keyOf(path);
    View view = View::Bits64;
    if (key.valid && writeView(key, &view))
        registry().deleteValue(key.root, key.subKey, name, view);
}

QStringList listSubKeys(const QString& path)
{
    const Key key = keyOf(path);
    View view = View::Bits64;
    if (!key.valid || !writeView(key, &view))
        return QStringList();
    return registry().subKeys(key.root, key.subKey, view);
}

void dumpValues(const QString& path)
{
    const Key key = keyOf(path);
    View view = View::Bits64;
    if (!key.valid || !openView(key, &view))
        return;
    qDebug().noquote() << "---- Dump registry values ----";
    const QStringList names = registry().valueNames(key.root, key.subKey, view);
    for (int i = 0; i < names.size(); ++i) {
        const Registry::Value value = registry().readValue(key.root, key.subKey, names.at(i), view);
        static const int typeNumbers[] = {0, 1, 4, 3};
        qDebug().noquote() << QStringLiteral("Value[%1] =").arg(i) << ('"' + names.at(i) + '"') << "Type ="
                           << typeNumbers[int(value.type)];
    }
    qDebug().noquote() << "-------------------------------";
}

} // namespace RegistryAccess
