/*
 * Builds the unit on its outer object and answers interface queries: IDspUnit is handed out with a
 * reference added, and any other identifier goes on to CUnknown.
 */
#include "CUSB20ChannelConversion.h"

CUSB20ChannelConversion::CUSB20ChannelConversion(IUnknown* outer, uint32_t outputChannels)
    : CUnknown(outer)
    , m_outputChannels(outputChannels)
{
}

NTSTATUS CUSB20ChannelConversion::NonDelegatingQueryInterface(const GUID& iid, void** object)
{
    if (!object)
        return STATUS_INVALID_PARAMETER;
    if (iid == IID_IDspUnit) {
        *object = static_cast<IDspUnit*>(this);
        static_cast<IDspUnit*>(this)->AddRef();
        return STATUS_SUCCESS;
    }
    return CUnknown::NonDelegatingQueryInterface(iid, object);
}
