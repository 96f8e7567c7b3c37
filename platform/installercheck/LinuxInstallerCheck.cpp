#include "LinuxInstallerCheck.h"

bool LinuxInstallerCheck::mayStart(const QString& path, QString* why) const
{
    Q_UNUSED(path)
    if (why)
        *why = QStringLiteral("no code signature check exists on this system, so no downloaded installer is started");
    return false;
}
