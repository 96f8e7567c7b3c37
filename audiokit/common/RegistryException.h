#pragma once

#include "KitCommonGlobal.h"

#include <QString>

// What the kit's registry functions raise: one message that names the key, the
// value and the system's text for the error. Thrown and caught by value; it
// never leaves the kit through one of its exports.
class KITCOMMON_EXPORT RegistryException
{
public:
    explicit RegistryException(QString message);
    QString message() const { return m_message; }

private:
    QString m_message;
};
