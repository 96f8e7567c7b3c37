/*
 * Carries the start sequence and the small answers that input and output terminals share. Init
 * checks the descriptor against the subtype given at construction, stores it, lets the derived
 * class build itself in initTerminal, and links the nodes only once that has succeeded.
 */
#include "CUSB10TerminalUnit.h"

CUSB10TerminalUnit::CUSB10TerminalUnit(IUnknown* outer, uint32_t index, uint8_t subtype)
    : CUSBUAUnit(outer, index), m_subtype(subtype)
{
}

NTSTATUS CUSB10TerminalUnit::NonDelegatingQueryInterface(const GUID& iid, void** object)
{
    if (!object)
        return STATUS_INVALID_PARAMETER;
    if (iid != IID_ITerminalUnit)
        return CUSBUAUnit::NonDelegatingQueryInterface(iid, object);
    *object = static_cast<ITerminalUnit*>(this);
    AddRef();
    return STATUS_SUCCESS;
}

uint16_t CUSB10TerminalUnit::usbTerminalType() const
{
    const uint8_t* d = descriptor();
    // Little-endian: bytes 01 03 give 0x0301. Without a stored descriptor the type is 0.
    return d ? uint16_t(d[4] | d[5] << 8) : 0;
}

NTSTATUS CUSB10TerminalUnit::Init(const uint8_t* d, CHalBase* hal)
{
    if (!descriptorFits(d, m_subtype, descriptorMinimum()) || !hal)
        return STATUS_INVALID_PARAMETER;
    NTSTATUS status = InitDescriptor(d, hal);
    if (NT_SUCCESS(status))
        status = initTerminal(hal);
    if (NT_SUCCESS(status))
        LinkNodes();
    return status;
}

// Reads the stored descriptor without a null check, so it belongs after InitDescriptor, for
// example in initTerminal.
NTSTATUS CUSB10TerminalUnit::takeIdentity()
{
    const uint8_t* d = descriptor();
    setUnitId(d[3]);
    setKind(m_subtype);
    if (m_subtype != UacSubtypeOutputTerminal)
        return SetSourceIds(0, nullptr);
    const uint32_t source = d[7];
    return SetSourceIds(1, &source);
}

NTSTATUS CUSB10TerminalUnit::answerTypeCount(uint32_t* count, uint32_t typeCount)
{
    if (!count)
        return STATUS_INVALID_PARAMETER;
    *count = typeCount;
    return STATUS_SUCCESS;
}

NTSTATUS CUSB10TerminalUnit::answerTypes(uint32_t* types, const uint32_t* list, uint32_t typeCount)
{
    // No array size is passed: the caller provides room for typeCount entries.
    if (!types)
        return STATUS_INVALID_PARAMETER;
    for (uint32_t i = 0; i < typeCount; ++i)
        types[i] = list[i];
    return STATUS_SUCCESS;
}
