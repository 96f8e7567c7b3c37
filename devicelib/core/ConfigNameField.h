#pragma once

#include "ZorviDeviceGlobal.h"

#include <QByteArray>
#include <QString>

// The 16-byte name of one onboard configuration in device memory: UTF-8, ended by
// the first zero byte or by the end of the field.
class ZORVIDEVICE_EXPORT ConfigNameField
{
public:
    static constexpr int Size = 16;

    // The name as the device stores it: at most 16 bytes of its UTF-8 form, cut
    // before a character that would not fit whole, zero bytes after it.
    static QByteArray encode(const QString& name);
    // The text of a field as read: cut at the first zero byte, decoded as UTF-8
    // and trimmed.
    static QString decode(const QByteArray& field);
    // A field counts as named when its text is not empty, is none of the factory
    // markers, and the field is not erased memory (0xFF in either of its first
    // two bytes).
    static bool isNamed(const QByteArray& field);
    // "CFG_TABLE_01" and "Default" mark the factory configuration.
    static bool isFactoryMarker(const QString& text);
    // What the pages show for the factory configuration.
    static QString factoryName();
};
