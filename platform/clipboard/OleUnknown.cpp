#include "OleUnknown.h"

OleUnknown::~OleUnknown() = default;

ole::Result OleUnknown::answerInterface(void* self, const QUuid& own, const QUuid& iid, void** object)
{
    if (!object)
        return ole::E_POINTER;
    if (iid == ole::iidUnknown() || iid == own) {
        *object = self;
        AddRef();
        return ole::S_OK;
    }
    *object = nullptr;
    return ole::E_NOINTERFACE;
}
