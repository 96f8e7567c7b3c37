#pragma once
// What the UAC 1.0 input and output terminals share: the terminal interface
// beside the unit, wTerminalType, the start from the descriptor (its subtype
// and shortest length checked, the terminal built, its nodes linked), the
// jack answers of the first type, no endpoint record, and the answers of a
// type list.
#include "CUSBUAUnit.h"
#include "IUsbTerminalJacks.h"

class CUSB10TerminalUnit : public ITerminalUnit, public IUsbTerminalJacks, public CUSBUAUnit
{
public:
    CUSB10TerminalUnit(IUnknown* outer, uint32_t index, uint8_t subtype);

    DECLARE_DRIVER_UNKNOWN()
    NTSTATUS NonDelegatingQueryInterface(const GUID& iid, void** object) override;

    NTSTATUS Init(const uint8_t* descriptor, CHalBase* hal) override;

    // ITerminalUnit
    NTSTATUS GetJackCount(uint32_t* count) override { return GetJackCountOfType(count, 0); }
    NTSTATUS GetJackDescription(uint32_t size, JackRecord* records) override
    {
        return GetJackDescriptionOfType(size, records, 0);
    }
    NTSTATUS GetEndpointRecord(EndpointRecord*) override { return STATUS_NOT_IMPLEMENTED; }
    NTSTATUS SetEndpointRecord(const EndpointRecord*) override { return STATUS_NOT_IMPLEMENTED; }

    uint16_t usbTerminalType() const;

protected:
    // Builds the terminal from its descriptor (Init calls it after the copy).
    virtual NTSTATUS initTerminal(CHalBase* hal) = 0;
    // The shortest descriptor the terminal takes.
    virtual uint32_t descriptorMinimum() const = 0;
    // The id and kind of the descriptor, and its sources: none for an input
    // terminal, bSourceID for an output terminal.
    NTSTATUS takeIdentity();
    // A type list's answers: its size, and its entries copied.
    static NTSTATUS answerTypeCount(uint32_t* count, uint32_t typeCount);
    static NTSTATUS answerTypes(uint32_t* types, const uint32_t* list, uint32_t typeCount);

private:
    uint8_t m_subtype;
};
