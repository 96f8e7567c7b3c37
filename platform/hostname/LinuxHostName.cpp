/*
 * Asks gethostname for the name; the zeroed buffer's last byte, never offered, keeps it
 * terminated.
 */
#include "LinuxHostName.h"

#include <climits>
#include <unistd.h>

QString LinuxHostName::localHostName() const
{
#ifdef HOST_NAME_MAX
    char name[HOST_NAME_MAX + 1] = {};
#else
    char name[256] = {};
#endif
    if (::gethostname(name, sizeof(name) - 1) != 0)
        return QString();
    return QString::fromLocal8Bit(name);
}
