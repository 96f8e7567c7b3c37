#pragma once

#include <QString>
#include <QVariantMap>

// The answers of the firmware operations: {"code": 1, "msg": ...} when the
// upgrader was started, {"code": 0, "msg": ...} when the operation was
// refused, the refusal logged once here.
class FirmwareAnswer
{
public:
    static QVariantMap started();
    // Refused with `msg`, `logText` logged.
    static QVariantMap refused(const QString& logText, const char* msg);
    // Refused with `text`, logged as it stands.
    static QVariantMap refused(const char* text);
    static QVariantMap invalidFolder();
    static QVariantMap unsupportedChip();
    static QVariantMap running();
    static QVariantMap bootLoaderFailed();
};
