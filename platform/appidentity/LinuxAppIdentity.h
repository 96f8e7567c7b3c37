#pragma once

#include "AppIdentity.h"

// On Linux desktops the identity is the desktop file name, which Qt hands to the
// window system as the application id of every window ("K BAY" -> "k-bay").
class LinuxAppIdentity : public AppIdentity
{
public:
    void apply(const QString& applicationId) override;

    static QString desktopFileName(const QString& applicationId);
};
