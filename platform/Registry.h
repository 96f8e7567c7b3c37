#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// The system's configuration registry, addressed with Windows-style key paths
// ("SOFTWARE\VuqSoundKit") under one of the five root keys. `read` and
// `childKeys` read HKEY_LOCAL_MACHINE (a leading "HKEY_LOCAL_MACHINE\" is
// accepted and ignored); the rooted operations read and write any root. A
// 32-bit program sees two views of the software keys; the caller names the one
// it means. Key names ignore letter case, as the registry's do.
class Registry
{
public:
    enum class View { Bits64, Bits32 };
    enum class Status { Ok, KeyMissing, AccessDenied, OpenFailed, ValueMissing, ReadFailed };
    enum class Root { CurrentUser, LocalMachine, ClassesRoot, Users, CurrentConfig };
    // REG_SZ (a QString), REG_DWORD (a quint32), REG_BINARY (a QByteArray).
    enum class Type { None, String, Dword, Binary };

    struct Value
    {
        Status status = Status::KeyMissing;
        // The system's error code for OpenFailed and ReadFailed.
        int errorCode = 0;
        // A string, or a string list for multi-string values.
        QVariant data;
        Type type = Type::None;
        bool ok() const { return status == Status::Ok; }
    };

    virtual ~Registry();

    virtual Value read(const QString& keyPath, const QString& valueName, View view) const = 0;
    // Names of the direct subkeys; empty when the key is missing or unreadable.
    virtual QStringList childKeys(const QString& keyPath, View view) const = 0;

    virtual Value readValue(Root root, const QString& subKey, const QString& valueName, View view) const = 0;
    // Creates the key (and its parents) when missing. Writes under
    // HKEY_LOCAL_MACHINE need administrator rights: without them AccessDenied.
    virtual Status writeValue(Root root, const QString& subKey, const QString& valueName, Type type,
                              const QVariant& data, View view) = 0;
    virtual Status deleteValue(Root root, const QString& subKey, const QString& valueName, View view) = 0;
    virtual bool keyExists(Root root, const QString& subKey, View view) const = 0;
    virtual Status createKey(Root root, const QString& subKey, View view) = 0;
    // The key with all its sub-keys and values.
    virtual Status deleteKeyTree(Root root, const QString& subKey, View view) = 0;
    // Direct sub-keys by name, as they were created.
    virtual QStringList subKeys(Root root, const QString& subKey, View view) const = 0;
    virtual QStringList valueNames(Root root, const QString& subKey, View view) const = 0;

    // The key path without the hive prefix, with "\" separators and no empty parts.
    static QString normalizedPath(const QString& keyPath);
    // A sub-key path with "\" separators and no empty parts (no root removed).
    static QString cleanSubKey(const QString& subKey);
    // The value's type as the registry would give it for a stored QVariant.
    static Type typeOf(const QVariant& data);

    // The one the device library uses; nullptr restores the system's.
    static Registry& current();
    static void install(Registry* instance);
};
