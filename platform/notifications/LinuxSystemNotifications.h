#pragma once

#include "SystemNotifications.h"

// Linux desktops show the notifications of the tray icon without a global
// switch a program could turn on: enabling says so in the log and does nothing.
class LinuxSystemNotifications : public SystemNotifications
{
public:
    void enable() override;
};
