#include "KitSecurityAttributes.h"

#include "ServedUser.h"

namespace {
// The size of the record on the system the kit was made for, which its callers
// compare.
constexpr int RecordLength = 24;
} // namespace

int MakeKitSecurityAttributes(KitSecurityAttributes* attributes, quint32 userAccessMask, quint32 serviceAccessMask)
{
    if (!attributes)
        return -1;
    *attributes = KitSecurityAttributes();
    attributes->length = RecordLength;
    unsigned user = 0;
    if (!ServedUser::id(&user))
        return -1;
    attributes->entries.append({KitSecurityAttributes::Trustee::User, user, userAccessMask});
    if (serviceAccessMask != 0)
        attributes->entries.append({KitSecurityAttributes::Trustee::LocalService, 0, serviceAccessMask});
    attributes->ownerId = user;
    attributes->mode = 0600;
    attributes->hasDescriptor = true;
    return 1;
}
