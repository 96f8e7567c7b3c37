#pragma once

#include <QString>

// The identity under which the desktop groups the program's windows, task bar
// entries and notifications. Applied before the application object exists.
class AppIdentity
{
public:
    virtual ~AppIdentity();
    virtual void apply(const QString& applicationId) = 0;
};
