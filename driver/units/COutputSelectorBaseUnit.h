#pragma once
// An output selector node (kind 13): the terminal types an output can be
// switched between (1 to 5, paged, tag "TerT"), the current one, a changed
// flag and the listeners upstream told about every change (each held with a
// reference; list head non-paged, tag "TerT").
#include "CBaseUnit.h"

class CObjectList;

class COutputSelectorBaseUnit : public IOutputSelectorUnit, public CBaseUnit
{
public:
    static constexpr uint32_t arrayTag() { return PoolTag("TerT"); }

    COutputSelectorBaseUnit(IUnknown* outer, uint32_t unitId);
    ~COutputSelectorBaseUnit() override;

    DECLARE_DRIVER_UNKNOWN()
    NTSTATUS NonDelegatingQueryInterface(const GUID& iid, void** object) override;

    // IOutputSelectorUnit. SetTerminalTypeValue: a type not in the list is
    // STATUS_INVALID_PARAMETER; a new type becomes current, sets the flag and
    // is told to every listener in order (stopping at a failure).
    NTSTATUS GetTerminalTypeCurrentValue(uint32_t* type) override;
    NTSTATUS GetTerminalTypeCount(uint32_t* count) override;
    NTSTATUS GetTerminalTypeValueArray(uint32_t* types) override;
    NTSTATUS SetTerminalTypeValue(uint32_t type) override;
    uint32_t IsTypeChanged() override { return m_changed; }
    NTSTATUS ClearTypeChanged() override
    {
        m_changed = 0;
        return STATUS_SUCCESS;
    }
    NTSTATUS AddListener(ITypeChangeListener* listener) override;
    NTSTATUS Init(uint32_t sourceId, uint32_t typeCount, const uint32_t* types) override;

protected:
    bool hasType(uint32_t type) const;
    uint32_t currentType() const { return m_currentType; }
    void storeCurrentType(uint32_t type) { m_currentType = type; }
    void markChanged() { m_changed = 1; }
    // Every listener's NotifyTypeChange(type, callbackObject), stopping at a failure.
    void notifyListeners(uint32_t type, KNamedCallback* callbackObject);

private:
    uint32_t m_typeCount = 0;
    uint32_t* m_types = nullptr;
    uint32_t m_currentType = 0;
    uint32_t m_changed = 0;
    CObjectList* m_listeners = nullptr;
};
