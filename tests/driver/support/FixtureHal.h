#pragma once
// A hardware class for the adapter's tests: the HAL core with a probe that
// answers what the test set, and a log of the power changes it was given.
// HalSelection takes it through the row that install() adds.
#include "CHalBase.h"
#include "HalSelection.h"

#include <mutex>
#include <vector>

class FixtureHal : public CHalBase
{
public:
    explicit FixtureHal(IUnknown* outer);
    ~FixtureHal() override;

    NTSTATUS ProbHW() override;
    void PowerChangeState(DevicePowerState newState) override;

    // The row of the selection table for every device; remove() takes it out.
    static void install();
    static void remove();
    static NTSTATUS create(INonDelegatingUnknown** hal, IUnknown* adapter, uint16_t vendorId, uint16_t productId);

    static void setProbeStatus(NTSTATUS status);
    static std::vector<DevicePowerState> powerLog();
    static int live();
};
