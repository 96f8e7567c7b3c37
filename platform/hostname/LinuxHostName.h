#pragma once

#include "HostName.h"

// The kernel's node name (gethostname), the name the desktop and the LAN know
// this PC by.
class LinuxHostName : public HostName
{
public:
    QString localHostName() const override;
};
