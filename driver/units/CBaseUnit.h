#pragma once
// The base of every topology unit: its id, its kind (a `NodeKind`, or a
// descriptor unit's descriptor subtype) and the ids of the units that feed it
// (paged pool, tag "Topo"). It answers IUnknown and `IAudioUnit`; Restore,
// Update, Start and Stop do nothing here.
#include "CUnknown.h"
#include "DriverInterfaces.h"

class CBaseUnit : public IAudioUnit, public CUnknown
{
public:
    static constexpr uint32_t sourceTag() { return PoolTag("Topo"); }

    CBaseUnit(IUnknown* outer, uint32_t unitId, uint32_t kind);
    ~CBaseUnit() override;

    DECLARE_DRIVER_UNKNOWN()
    NTSTATUS NonDelegatingQueryInterface(const GUID& iid, void** object) override;

    // IAudioUnit
    uint32_t GetUnitId() override { return m_unitId; }
    uint32_t GetUnitType() override { return m_kind; }
    uint32_t GetSourceCount() override { return m_sourceCount; }
    NTSTATUS GetSourceIds(uint32_t* count, uint32_t* ids) override;
    NTSTATUS Restore() override { return STATUS_SUCCESS; }
    NTSTATUS Update() override { return STATUS_SUCCESS; }
    NTSTATUS Start() override { return STATUS_SUCCESS; }
    NTSTATUS Stop() override { return STATUS_SUCCESS; }
    // Count 0: no sources. A new array replaces the old one; when it cannot be
    // had the old list stays (STATUS_INSUFFICIENT_RESOURCES).
    NTSTATUS SetSourceIds(uint32_t count, const uint32_t* ids) override;

    // The descriptor unit that created this node is going: the node forgets
    // it (it holds no reference on it) and answers its operations without it.
    virtual void ownerGone() {}

protected:
    // For the descriptor units, which take the descriptor's id and subtype.
    void setUnitId(uint32_t id) { m_unitId = id; }
    void setKind(uint32_t kind) { m_kind = kind; }
    // The first source id in place (the linking of a descriptor unit's nodes).
    void setFirstSource(uint32_t id)
    {
        if (m_sourceCount)
            m_sources[0] = id;
    }
    friend class CUSBUAUnit;

private:
    uint32_t m_unitId;
    uint32_t m_kind;
    uint32_t m_sourceCount = 0;
    uint32_t* m_sources = nullptr;
};
