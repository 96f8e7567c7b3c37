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
    // REG_SZ (a QString), REG_DWORD (a quint32), REG_BINARY (a QByteArray),
    // REG_MULTI_SZ (a QStringList). Other: any further type (REG_EXPAND_SZ,
    // REG_QWORD, ...), kept as stored: its number in `storedType`, its bytes
    // as a QByteArray.
    enum class Type { None, String, Dword, Binary, MultiString, Other };
    // The registry's own numbers of the types.
    static constexpr quint32 RegSz = 1;
    static constexpr quint32 RegExpandSz = 2;
    static constexpr quint32 RegBinary = 3;
    static constexpr quint32 RegDword = 4;
    static constexpr quint32 RegMultiSz = 7;
    // The system's error codes that the registry answers, and their texts
    // (errorText).
    static constexpr int ErrorFileNotFound = 2;
    static constexpr int ErrorAccessDenied = 5;
    static constexpr int ErrorInvalidData = 13;
    static constexpr int ErrorMoreData = 234;
    static constexpr int ErrorNoMoreItems = 259;
    static constexpr int ErrorBadDatabase = 1009;

    struct Value
    {
        Status status = Status::KeyMissing;
        // The system's error code for OpenFailed and ReadFailed.
        int errorCode = 0;
        // A string, or a string list for multi-string values.
        QVariant data;
        Type type = Type::None;
        // The registry's number of the type (RegSz, ...); 0 for None.
        quint32 storedType = 0;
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
    // A value of a type the rooted writer does not name (REG_EXPAND_SZ, ...),
    // stored as it is given.
    virtual Status writeRawValue(Root root, const QString& subKey, const QString& valueName, quint32 storedType,
                                 const QByteArray& bytes, View view) = 0;

    // The owner and the access list of a key. The kit's installer makes the
    // Administrators group the owner of a key that the system protects and
    // grants it full access before it writes there. KeyMissing for a key that
    // does not exist.
    virtual Status setKeyOwner(Root root, const QString& subKey, const QString& owner, View view) = 0;
    virtual Status grantKeyAccess(Root root, const QString& subKey, const QString& trustee, View view) = 0;
    virtual QString keyOwner(Root root, const QString& subKey, View view) const = 0;
    virtual QStringList keyAccess(Root root, const QString& subKey, View view) const = 0;

    // The version of the system the registry belongs to: major << 16 | minor;
    // 0 when it cannot be told.
    virtual quint32 systemVersion() const = 0;

    // The system's error code of a status (ErrorFileNotFound, ...); 0 for Ok.
    static int errorCodeOf(Status status, int errorCode = 0);
    // The system's text of an error code, without a line end; empty for a
    // code it does not know.
    static QString errorText(int code);
    // The registry's number of a type; 0 for None and Other.
    static quint32 storedTypeOf(Type type);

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
