#pragma once
// A topology unit of the driver tests, on the pool like the driver's own
// (tag "TstU", so a unit left alive fails the case). It answers the unit
// interface and, as configured, the selector, the unit binding and the
// stream-engine links, and writes what is done to it into a shared log
// ("bind 7 owner 2", "active 7 1", "restore 7", ...).
#include "CObjectList.h"
#include "CUnknown.h"
#include "DriverInterfaces.h"

#include <string>
#include <vector>

struct FakeUnitSpec
{
    uint32_t id = 0;
    uint32_t type = NodeVolume;
    std::vector<uint32_t> sources;
    bool binding = false; // answers IUnitBinding
    bool selector = false; // answers ISelectorUnit
    uint32_t selection = 1;
    bool captureLink = false; // answers the first capture link identifier
    bool captureLinkAlternate = false; // answers only the second one
    bool renderLink = false;
    NTSTATUS restoreStatus = STATUS_SUCCESS;
};

class FakeAudioUnit : public IAudioUnit,
                      public ISelectorUnit,
                      public IUnitBinding,
                      public ICaptureUnitLink,
                      public IRenderUnitLink,
                      public CUnknown
{
public:
    static uint32_t poolTag() { return PoolTag("TstU"); }
    // A unit with the creator's reference; null when the pool has none.
    static FakeAudioUnit* create(const FakeUnitSpec& spec, std::vector<std::string>* log);
    // Units destroyed since the last reset.
    static int destroyed();
    static void resetDestroyed();

    FakeAudioUnit(const FakeUnitSpec& spec, std::vector<std::string>* log);
    ~FakeAudioUnit() override;

    DECLARE_DRIVER_UNKNOWN()
    NTSTATUS NonDelegatingQueryInterface(const GUID& iid, void** object) override;

    // IAudioUnit
    uint32_t GetUnitId() override { return m_spec.id; }
    uint32_t GetUnitType() override { return m_spec.type; }
    uint32_t GetSourceCount() override { return static_cast<uint32_t>(m_spec.sources.size()); }
    NTSTATUS GetSourceIds(uint32_t* count, uint32_t* ids) override;
    NTSTATUS Restore() override;
    NTSTATUS Update() override { return STATUS_SUCCESS; }
    NTSTATUS Start() override;
    NTSTATUS Stop() override;
    NTSTATUS SetSourceIds(uint32_t count, const uint32_t* ids) override;

    // ISelectorUnit
    NTSTATUS GetSelection(uint32_t* value) override;
    NTSTATUS SetSelection(uint32_t value) override;
    NTSTATUS GetInputCount(uint32_t* count) override;
    NTSTATUS AddListener(ISelectionListener* listener) override;
    uint32_t listenerCount() const { return m_listeners.GetCount(); }

    // IUnitBinding
    NTSTATUS SelectionChanging(uint32_t newSelection, uint32_t oldSelection) override;
    NTSTATUS SetActiveId(uint32_t id) override;
    NTSTATUS SetOwnerId(uint32_t id) override;

    // The links
    NTSTATUS SetCaptureStreamEngine(IStreamEngine* engine) override;
    NTSTATUS MarkRenderUnit(uint32_t value) override;

private:
    FakeUnitSpec m_spec;
    std::vector<std::string>* m_log;
    CObjectList m_listeners;

    void note(const std::string& entry);
};
