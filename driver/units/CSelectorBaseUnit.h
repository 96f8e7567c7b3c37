#pragma once
// A selector node: the selected input (1 at construction, inputs counted
// over its sources) and the listeners told about each change (each held
// with a reference; list head non-paged, tag "SelT").
#include "CBaseUnit.h"

class CObjectList;

class CSelectorBaseUnit : public ISelectorUnit, public CBaseUnit
{
public:
    static constexpr uint32_t listTag() { return PoolTag("SelT"); }

    CSelectorBaseUnit(IUnknown* outer, uint32_t unitId);
    ~CSelectorBaseUnit() override;

    DECLARE_DRIVER_UNKNOWN()
    NTSTATUS NonDelegatingQueryInterface(const GUID& iid, void** object) override;

    // ISelectorUnit. SetSelection: above the input count STATUS_INVALID_PARAMETER
    // (0 is taken); the listeners hear (new, old) before and (new) after, each
    // walk stopping at a failing listener; success whatever they answer.
    NTSTATUS GetSelection(uint32_t* value) override;
    NTSTATUS SetSelection(uint32_t value) override;
    NTSTATUS GetInputCount(uint32_t* count) override;
    NTSTATUS AddListener(ISelectionListener* listener) override;

    // IAudioUnit: the listener list first (STATUS_UNSUCCESSFUL without one), then the sources.
    NTSTATUS SetSourceIds(uint32_t count, const uint32_t* ids) override;

protected:
    uint32_t currentSelection() const { return m_selection; }
    void storeSelection(uint32_t value) { m_selection = value; }

private:
    uint32_t m_selection = 1;
    CObjectList* m_listeners = nullptr;
};
