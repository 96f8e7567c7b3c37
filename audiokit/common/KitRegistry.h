#pragma once

#include "KitCommonGlobal.h"
#include "Registry.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUuid>

struct KitSecurityAttributes;

// The kit's registry functions. Each names its key by one full path: a root
// name ("HKEY_LOCAL_MACHINE", any letter case), a backslash and the sub key
// ("HKEY_LOCAL_MACHINE\SOFTWARE\VuqSoundKit"). They work in the 64-bit view,
// open and close the key within the call, and raise RegistryException on every
// failure, with a message naming the key, the value and the system's text.
namespace KitRegistry {

// What openRegKey hands out: the opened key, which the caller closes.
struct Key
{
    Registry::Root root = Registry::Root::LocalMachine;
    QString subKey;
    bool open = false;
    void close() { open = false; }
};

KITCOMMON_EXPORT QString splitRegPath(const QString& key, Registry::Root* root);
KITCOMMON_EXPORT Key openRegKey(const QString& key);
KITCOMMON_EXPORT bool hasRegKey(const QString& key);
KITCOMMON_EXPORT bool hasRegValue(const QString& key, const QString& name);
KITCOMMON_EXPORT QString readRegString(const QString& key, const QString& name);
KITCOMMON_EXPORT quint32 readRegDword(const QString& key, const QString& name);
KITCOMMON_EXPORT QByteArray readRegBinary(const QString& key, const QString& name);
// Copies at most `size` bytes of the value into the buffer; the number copied.
KITCOMMON_EXPORT int readRegBinaryInto(const QString& key, const QString& name, void* buffer, int size);
KITCOMMON_EXPORT void writeRegString(const QString& key, const QString& name, const QString& text);
KITCOMMON_EXPORT void writeRegDword(const QString& key, const QString& name, quint32 value);
KITCOMMON_EXPORT void writeRegBinary(const QString& key, const QString& name, const void* bytes, int size);
// A REG_MULTI_SZ that holds this one string.
KITCOMMON_EXPORT void writeRegMultiString(const QString& key, const QString& name, const QString& text);
KITCOMMON_EXPORT void deleteRegValue(const QString& key, const QString& name);
// Creates the key or opens it when present; the attributes' descriptor is
// released after success.
KITCOMMON_EXPORT void createRegKey(const QString& key, KitSecurityAttributes* attributes = nullptr);
// A key with sub keys is not deleted.
KITCOMMON_EXPORT void deleteRegKey(const QString& key);
KITCOMMON_EXPORT QStringList listRegSubKeys(const QString& key);
KITCOMMON_EXPORT bool isRegKeyEmpty(const QString& key);
// Grants the Administrators group full access to the key.
KITCOMMON_EXPORT void ensureRegKeyWritable(const QString& key);
// Makes the Administrators group the key's owner.
KITCOMMON_EXPORT void takeRegKeyOwnership(const QString& key);
// A registry script with the string values of the key, in list order.
KITCOMMON_EXPORT void exportRegValues(const QString& key, const QStringList& names, const QString& fileName);
// The registry's form: braces, upper-case digits in groups of 8, 4, 4, 4, 12.
KITCOMMON_EXPORT QString guidToString(const QUuid& guid);
KITCOMMON_EXPORT bool isWindowsAtLeast(int major, int minor);

// The bytes a REG_MULTI_SZ of these strings holds (each with its NUL, then a
// final NUL), as the registry counts its size.
KITCOMMON_EXPORT QByteArray multiStringBytes(const QStringList& strings);

} // namespace KitRegistry
