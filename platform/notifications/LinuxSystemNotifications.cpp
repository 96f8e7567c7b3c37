#include "LinuxSystemNotifications.h"

#include <QtGlobal>

void LinuxSystemNotifications::enable()
{
    qInfo("System notifications: the desktop has no switch to turn on, tray messages are shown as they are");
}
