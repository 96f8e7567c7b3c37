#pragma once
// The node of a UAC terminal (an input pin, kind 0, or one output pin per
// selectable output type, kind 1): the terminal's types, the jack records of
// its type (paged, tag "Term") and the endpoint record, re-read by Update so
// that a plug reaches the node's records. The status thread's Update after a
// plug report and the jack requests of the property handlers replace and
// read the same record array, so they take the node's jack lock one at a time.
#include "CKernelMutexLock.h"
#include "CTerminalBaseUnit.h"

class IUsbTerminalJacks;

class CUSBTerminalNodeUnit : public CTerminalBaseUnit
{
public:
    static constexpr uint32_t recordTag() { return PoolTag("Term"); }

    // kind: NodeInputTerminal or NodeOutputTerminal; typeIndex: the output type it stands for.
    CUSBTerminalNodeUnit(IUnknown* outer, uint32_t unitId, uint32_t kind, uint32_t typeIndex);

    // type: an output node's type when the terminal's own list does not reach
    // its index (0: the list's entry at the index).
    NTSTATUS Init(IAudioUnit* terminal, IUsbTerminalJacks* jacks, const EndpointRecord& record, uint32_t type = 0);
    // Re-reads the current type (input) and the jacks.
    NTSTATUS Update() override;
    // The records with the plug state as the terminal reads it now (a plug of
    // the active type changes no type, so no change report refreshes the node).
    NTSTATUS GetJackDescription(uint32_t size, JackRecord* records) override;
    NTSTATUS GetJackCount(uint32_t* count) override;
    void ownerGone() override;

    uint32_t typeIndex() const { return m_typeIndex; }

private:
    // Update without the lock (the caller holds it).
    NTSTATUS refreshJacks();

    ITerminalUnit* m_terminal = nullptr; // the terminal, not referenced (it holds this node)
    IUsbTerminalJacks* m_jacks = nullptr;
    uint32_t m_typeIndex;
    CKernelMutexLock m_jackLock;
};
