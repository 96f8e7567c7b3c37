#pragma once
// The node of a UAC terminal on the node base of its kind (an input pin,
// CInputTerminalUnit, or one output pin per selectable output type,
// COutputTerminalUnit): the terminal's types, the jack records of
// its type (paged, tag "Term") and the endpoint record, re-read by Update so
// that a plug reaches the node's records.
#include "CInputTerminalUnit.h"
#include "COutputTerminalUnit.h"

class IUsbTerminalJacks;

template <typename Base>
class CUSBTerminalNodeUnit : public Base
{
public:
    static constexpr uint32_t recordTag() { return PoolTag("Term"); }

    // typeIndex: the output type it stands for.
    CUSBTerminalNodeUnit(IUnknown* outer, uint32_t unitId, uint32_t typeIndex);

    // type: an output node's type when the terminal's own list does not reach
    // its index (0: the list's entry at the index).
    NTSTATUS Init(IAudioUnit* terminal, IUsbTerminalJacks* jacks, const EndpointRecord& record, uint32_t type = 0);
    // Re-reads the current type (input) and the jacks.
    NTSTATUS Update() override;
    // The records with the plug state as the terminal reads it now (a plug of
    // the active type changes no type, so no change report refreshes the node).
    NTSTATUS GetJackDescription(uint32_t size, JackRecord* records) override;
    void ownerGone() override
    {
        this->jackLock().Lock();
        m_terminal = nullptr;
        m_jacks = nullptr;
        this->jackLock().Unlock();
    }

    uint32_t typeIndex() const { return m_typeIndex; }

private:
    // Update's work, under the jack lock.
    NTSTATUS refresh();

    ITerminalUnit* m_terminal = nullptr; // the terminal, not referenced (it holds this node)
    IUsbTerminalJacks* m_jacks = nullptr;
    uint32_t m_typeIndex;
};
