/*
 * Works out the user the process acts for, and whether an object's owner and mode suit that user.
 * mayUse checks type and mode first and asks id only when the owner is not root.
 */
#include "ServedUser.h"

#include <QByteArray>

#include <unistd.h>

namespace {

bool userFrom(const char* variable, unsigned* userId)
{
    const QByteArray text = qgetenv(variable);
    if (text.isEmpty())
        return false;
    // toUInt alone would also take leading spaces or a plus sign; it still catches overflow, such
    // as 4294967296.
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    bool ok = false;
    const unsigned value = text.toUInt(&ok);
    if (!ok)
        return false;
    *userId = value;
    return true;
}

} // namespace

bool ServedUser::id(unsigned* userId)
{
    unsigned found = geteuid();
    // The variables count only for root, and SUDO_UID wins when both hold a number.
    if (found == 0 && !userFrom("SUDO_UID", &found) && !userFrom("PKEXEC_UID", &found))
        return false;
    if (userId)
        *userId = found;
    return true;
}

bool ServedUser::mayUse(unsigned ownerId, unsigned mode, bool regular)
{
    // Group and others may read, never write.
    constexpr unsigned WritableByOthers = 0022;
    // 0644 & 0022 is 0 and passes; 0660 & 0022 is 0020 and is refused, even on root's objects.
    if (!regular || (mode & WritableByOthers) != 0)
        return false;
    if (ownerId == 0)
        return true;
    unsigned served = 0;
    return id(&served) && ownerId == served;
}
