#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// Read access to the system's configuration registry under HKEY_LOCAL_MACHINE,
// addressed with Windows-style key paths ("SOFTWARE\VuqSoundKit"; a leading
// "HKEY_LOCAL_MACHINE\" is accepted and ignored). Keys are only ever opened for
// reading. A 32-bit program sees two views of the machine's software keys; the
// caller names the one it means.
class Registry
{
public:
    enum class View { Bits64, Bits32 };
    enum class Status { Ok, KeyMissing, AccessDenied, OpenFailed, ValueMissing, ReadFailed };

    struct Value
    {
        Status status = Status::KeyMissing;
        // The system's error code for OpenFailed and ReadFailed.
        int errorCode = 0;
        // A string, or a string list for multi-string values.
        QVariant data;
        bool ok() const { return status == Status::Ok; }
    };

    virtual ~Registry();

    virtual Value read(const QString& keyPath, const QString& valueName, View view) const = 0;
    // Names of the direct subkeys; empty when the key is missing or unreadable.
    virtual QStringList childKeys(const QString& keyPath, View view) const = 0;

    // The key path without the hive prefix, with "\" separators and no empty parts.
    static QString normalizedPath(const QString& keyPath);
};
