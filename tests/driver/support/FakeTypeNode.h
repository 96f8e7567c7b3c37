#pragma once
// The nodes of an output's type change until the units bring theirs (pool tag
// "TstT"): a node of kind 13 answers the output selector interface (its
// current type, a changed flag, the listeners it was given); any other kind
// answers the type-change listener interface and keeps the type it was told.
#include "CUnknown.h"
#include "DriverInterfaces.h"

#include <vector>

class FakeTypeNode : public IAudioUnit, public IOutputSelectorUnit, public ITypeChangeListener, public CUnknown
{
public:
    static uint32_t poolTag() { return PoolTag("TstT"); }
    // A node with the creator's reference; null when the pool has none.
    static FakeTypeNode* create(uint32_t id, uint32_t kind, std::vector<uint32_t> sources);

    FakeTypeNode(uint32_t id, uint32_t kind, std::vector<uint32_t> sources);
    ~FakeTypeNode() override;

    DECLARE_DRIVER_UNKNOWN()
    NTSTATUS NonDelegatingQueryInterface(const GUID& iid, void** object) override;

    void setCurrentType(uint32_t type, bool changed)
    {
        m_type = type;
        m_changed = changed ? 1 : 0;
    }
    uint32_t notifiedType() const { return m_notified; }
    int notifications() const { return m_notifications; }
    size_t listenerCount() const { return m_listeners.size(); }

    // IAudioUnit
    uint32_t GetUnitId() override { return m_id; }
    uint32_t GetUnitType() override { return m_kind; }
    uint32_t GetSourceCount() override { return static_cast<uint32_t>(m_sources.size()); }
    NTSTATUS GetSourceIds(uint32_t* count, uint32_t* ids) override;
    NTSTATUS Restore() override { return STATUS_SUCCESS; }
    NTSTATUS Update() override { return STATUS_SUCCESS; }
    NTSTATUS Start() override { return STATUS_SUCCESS; }
    NTSTATUS Stop() override { return STATUS_SUCCESS; }
    NTSTATUS SetSourceIds(uint32_t count, const uint32_t* ids) override;

    // IOutputSelectorUnit
    NTSTATUS GetTerminalTypeCurrentValue(uint32_t* type) override;
    NTSTATUS GetTerminalTypeCount(uint32_t* count) override;
    NTSTATUS GetTerminalTypeValueArray(uint32_t* types) override;
    NTSTATUS SetTerminalTypeValue(uint32_t type) override;
    uint32_t IsTypeChanged() override { return m_changed; }
    NTSTATUS ClearTypeChanged() override;
    NTSTATUS AddListener(ITypeChangeListener* listener) override;
    NTSTATUS Init(uint32_t, uint32_t, const uint32_t*) override { return STATUS_SUCCESS; }

    // ITypeChangeListener
    NTSTATUS NotifyTypeChange(uint32_t terminalType, KNamedCallback* callbackObject) override;

private:
    uint32_t m_id;
    uint32_t m_kind;
    std::vector<uint32_t> m_sources;
    uint32_t m_type = TerminalSpeaker;
    uint32_t m_changed = 0;
    uint32_t m_notified = TOPOFTERMINALTYPEENUM;
    int m_notifications = 0;
    std::vector<ITypeChangeListener*> m_listeners; // one reference each
};
