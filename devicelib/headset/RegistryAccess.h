#pragma once

#include "Registry.h"
#include "ZorviDeviceGlobal.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The device library's registry functions. Each names its key by one full path
// that begins with the root key's name and its backslash, exactly in upper case
// ("HKEY_LOCAL_MACHINE\SOFTWARE\VuqSoundKit"); anything else is no registry
// path and every function answers its default. Operations that name a view try
// the 64-bit view first, then the 32-bit one. Nothing is reported but the
// result: a missing key or value, a wrong type and a refused access all end in
// the same quiet default.
namespace RegistryAccess {

ZORVIDEVICE_EXPORT bool splitRegistryPath(const QString& path, Registry::Root* root, QString* subKey);
ZORVIDEVICE_EXPORT bool keyExists(const QString& path);
ZORVIDEVICE_EXPORT bool valueExists(const QString& path, const QString& name);
ZORVIDEVICE_EXPORT bool createKey(const QString& path);
ZORVIDEVICE_EXPORT void deleteKeyTree(const QString& path);
ZORVIDEVICE_EXPORT QString readStringValue(const QString& path, const QString& name);
ZORVIDEVICE_EXPORT quint32 readDwordValue(const QString& path, const QString& name);
ZORVIDEVICE_EXPORT QByteArray readBinaryValue(const QString& path, const QString& name);
// Copies only a REG_BINARY value of exactly `size` bytes; the buffer stays
// untouched otherwise.
ZORVIDEVICE_EXPORT bool readBinaryBlock(const QString& path, const QString& name, void* buffer, int size);
ZORVIDEVICE_EXPORT void writeStringValue(const QString& path, const QString& name, const QString& text);
ZORVIDEVICE_EXPORT void writeDwordValue(const QString& path, const QString& name, quint32 value);
ZORVIDEVICE_EXPORT void writeBinaryValue(const QString& path, const QString& name, const QByteArray& bytes);
ZORVIDEVICE_EXPORT bool writeBinaryBlock(const QString& path, const QString& name, const void* data, int size);
ZORVIDEVICE_EXPORT void deleteValue(const QString& path, const QString& name);
// A missing key is created and lists nothing.
ZORVIDEVICE_EXPORT QStringList listSubKeys(const QString& path);
ZORVIDEVICE_EXPORT void dumpValues(const QString& path);

} // namespace RegistryAccess
