/*
 * Turns invalid and empty addresses away before Qt sees them.
 */
#include "LinuxUrlOpener.h"

#include <QDesktopServices>

bool LinuxUrlOpener::open(const QUrl& url)
{
    if (!url.isValid() || url.isEmpty())
        return false;
    return QDesktopServices::openUrl(url);
}
