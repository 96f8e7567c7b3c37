#include "CNamedMiniport.h"

CNamedMiniport::CNamedMiniport(IUnknown* outer)
    : CUnknown(outer)
{
}

NTSTATUS CNamedMiniport::NonDelegatingQueryInterface(const GUID& iid, void** object)
{
    if (!object)
        return STATUS_INVALID_PARAMETER;
    if (iid == IID_IUnknown || iid == IID_IMiniport)
        *object = static_cast<IMiniport*>(this);
    else if (iid == IID_IFilterName)
        *object = static_cast<IFilterName*>(this);
    else
        return CUnknown::NonDelegatingQueryInterface(iid, object);
    static_cast<IMiniport*>(this)->AddRef();
    return STATUS_SUCCESS;
}
