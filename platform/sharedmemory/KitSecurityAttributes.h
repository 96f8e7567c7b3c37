#pragma once

#include <QVector>
#include <QtGlobal>

// What the kit's named objects (its shared mappings, its single-instance lock)
// are created with: who may use them and how. On this system an object belongs
// to one user and carries permission bits, so the record becomes an owner and
// mode 0600: the served user's entry is the one that counts. The system has no
// counterpart of the Local Service account: its entry is kept as asked, but it
// grants nothing.
struct KitSecurityAttributes
{
    enum class Trustee { User, LocalService };
    struct Entry
    {
        Trustee trustee = Trustee::User;
        unsigned userId = 0;
        quint32 accessMask = 0;
    };

    // The size of the record the kit's callers pass (nLength); 0 until filled.
    int length = 0;
    bool inheritHandle = false;
    bool hasDescriptor = false;
    QVector<Entry> entries;
    unsigned ownerId = 0;
    unsigned mode = 0;
};

// All access to a section (a shared mapping), for the user and the service.
constexpr quint32 KitSectionAllAccess = 0xF001F;
// All access to a mutex, and synchronise plus modify-state access.
constexpr quint32 KitMutexAllAccess = 0x1F0001;
constexpr quint32 KitMutexSyncAccess = 0x100001;

// Fills the record for the served user (ServedUser): 1, or -1 when there is no
// user to create for (root without SUDO_UID or PKEXEC_UID). With a service
// access mask of 0 the record holds the user's entry only.
int MakeKitSecurityAttributes(KitSecurityAttributes* attributes, quint32 userAccessMask, quint32 serviceAccessMask);
