#pragma once
// A hardware class of the driver tests (pool tag "TstH"): its probe asks the
// adapter for `IUsbDev` the way the real classes do, then builds the units and
// stream engines of the topology the test set, and answers the status the
// test chose. Its endpoint records are the hardware classes' defaults; it logs
// the power changes its adapter hands it.
#include "CHalBase.h"
#include "FakeAudioUnit.h"
#include "HalSelectionTable.h"

#include <string>
#include <vector>

struct FixtureEngineSpec
{
    bool capture = false;
    std::vector<uint32_t> unitIds;
};

struct FixtureTopology
{
    std::vector<FakeUnitSpec> units;
    std::vector<FixtureEngineSpec> engines;
    // The probe's answer after it built the topology.
    NTSTATUS probeStatus = STATUS_SUCCESS;
    std::vector<std::string>* log = nullptr;
};

class FixtureHal : public IAudioHal, public CHalBase
{
public:
    static uint32_t poolTag() { return PoolTag("TstH"); }
    // The topology the next hardware classes build (none: an empty one).
    static void setTopology(const FixtureTopology* topology);
    // The selection's factory: the class aggregated under the adapter.
    static NTSTATUS create(INonDelegatingUnknown** hal, IUnknown* adapter, const HalSelectionFacts& facts);
    static int destroyed();
    static void resetDestroyed();
    // Classes that exist now.
    static int live();
    // The class created last while it exists (the tests add streams and units to it).
    static FixtureHal* latest();
    // The power changes the classes were given, in order.
    static std::vector<DevicePowerState> powerLog();
    static void clearPowerLog();

    explicit FixtureHal(IUnknown* outer);
    ~FixtureHal() override;

    DECLARE_DRIVER_UNKNOWN()
    NTSTATUS NonDelegatingQueryInterface(const GUID& iid, void** object) override;

    NTSTATUS ProbHW() override;
    NTSTATUS InitEndpointRecords() override;
    void PowerChangeState(DevicePowerState newState) override;

    NTSTATUS NeedReenumStreamEngineType(uint32_t, uint32_t, uint32_t) override { return STATUS_NOT_IMPLEMENTED; }
    NTSTATUS GetHalCallbackObject(KNamedCallback** callbackObject) override
    {
        return halCallbackObject(callbackObject);
    }

    // The configuration length the probe read through the adapter's IUsbDev (0: none).
    uint32_t seenConfigurationLength() const { return m_seenConfigurationLength; }
    // What the selection knew (the marker separately: empty and false when none was read).
    HalSelectionFacts facts() const { return m_facts; }
    bool hasMarker() const { return m_hasMarker; }
    const std::string& marker() const { return m_marker; }

private:
    uint32_t m_seenConfigurationLength = 0;
    HalSelectionFacts m_facts{};
    bool m_hasMarker = false;
    std::string m_marker;
};
