/*
 * Lets driver code that walks an engine's units run without any streaming: a test creates the
 * engine with a direction and terminal type, adds units and passes it on as an IStreamEngine. The
 * unit count and the lookup read the same list, so indices run from 0 to GetNumOfUnit() - 1. A few
 * set-up and clean-up calls answer success without doing anything.
 */
#pragma once
// A stream engine of the driver tests (pool tag "TstE"): its direction, its
// units (each with a reference) and nothing else; the operations of a real
// engine answer STATUS_NOT_IMPLEMENTED.
#include "CObjectList.h"
#include "CUnknown.h"
#include "DriverInterfaces.h"

// With IStreamEngine as the one interface answered, a query for it and one for IUnknown give the
// same pointer.
class FakeStreamEngine : public IStreamEngine, public CUnknown
{
public:
    // Differs from the units' tag, so engines left on the pool can be told from units left there.
    static uint32_t poolTag() { return PoolTag("TstE"); }
    // An engine with the creator's reference; null when the pool has none.
    static FakeStreamEngine* create(bool capture, uint32_t terminalType = TerminalSpeaker);
    // Counts over all instances since the last reset, so it stays readable once the engines are
    // gone.
    static int destroyed();
    static void resetDestroyed();

    // Does not take the creator's reference; create adds it after construction.
    FakeStreamEngine(bool capture, uint32_t terminalType);
    ~FakeStreamEngine() override;

    DECLARE_DRIVER_UNKNOWN()
    NTSTATUS NonDelegatingQueryInterface(const GUID& iid, void** object) override;

    // Keeps the unit with a reference.
    NTSTATUS addUnit(IAudioUnit* unit);

    uint32_t IsCapture() override { return m_capture ? 1 : 0; }
    uint32_t GetTerminalType() override { return m_terminalType; }
    NTSTATUS SetName(const char16_t*) override { return STATUS_NOT_IMPLEMENTED; }
    NTSTATUS GetName(char16_t*) override { return STATUS_NOT_IMPLEMENTED; }
    // Zero agrees with GetSupportFormat, which refuses any index.
    uint32_t GetNumOfSupportFormat() override { return 0; }
    NTSTATUS GetSupportFormat(uint32_t, WaveFormatExtensible*) override { return STATUS_NOT_IMPLEMENTED; }
    uint32_t GetNumOfUnit() override { return m_units.GetCount(); }
    NTSTATUS GetUnit(uint32_t index, IAudioUnit** unit) override;
    NTSTATUS SetMiniportCreator(MiniportCreateFunction, const GUID&) override { return STATUS_NOT_IMPLEMENTED; }
    NTSTATUS SetTopology(IUnknown*, IUnknown*) override { return STATUS_NOT_IMPLEMENTED; }
    NTSTATUS UpdateMiniport(KDeviceObject*, KIrp*, IUnknown*) override { return STATUS_NOT_IMPLEMENTED; }
    NTSTATUS RemoveMiniport(KDeviceObject*) override { return STATUS_NOT_IMPLEMENTED; }
    NTSTATUS ValidateFormat(WaveFormatExtensible*) override { return STATUS_NOT_IMPLEMENTED; }
    NTSTATUS RegisterCallback(NamedCallbackRoutine, void*, CallbackRegistration*) override
    {
        return STATUS_NOT_IMPLEMENTED;
    }
    // Succeeds although RegisterCallback refuses, so clean-up that unregisters regardless does not
    // fail.
    NTSTATUS UnregisterCallback(CallbackRegistration) override { return STATUS_SUCCESS; }
    NTSTATUS Reserved() override { return STATUS_SUCCESS; }
    // The directions answer different values, so a caller that mixes up its engines shows in the
    // result.
    uint32_t GetTransferInterval() override { return m_capture ? 5 : 10; }
    NTSTATUS ProcessStream(uint8_t*, uint32_t) override { return STATUS_NOT_IMPLEMENTED; }
    NTSTATUS ProcessDsp(uint8_t*, uint32_t) override { return STATUS_NOT_IMPLEMENTED; }
    NTSTATUS ProcessDspChannels(uint8_t*, uint32_t, uint32_t) override { return STATUS_NOT_IMPLEMENTED; }
    NTSTATUS ProcessTapBuffer(uint8_t*, uint32_t) override { return STATUS_NOT_IMPLEMENTED; }
    NTSTATUS ProcessTapChannels(uint32_t) override { return STATUS_NOT_IMPLEMENTED; }
    NTSTATUS ProcessMonitorBuffer(uint8_t*, uint32_t) override { return STATUS_NOT_IMPLEMENTED; }
    NTSTATUS ProcessMonitorChannels(uint32_t) override { return STATUS_NOT_IMPLEMENTED; }
    // Keeps none of its arguments, so it can be repeated in any order with PowerChangeState.
    NTSTATUS Init(uint32_t, uint32_t) override { return STATUS_SUCCESS; }
    NTSTATUS PowerChangeState(DevicePowerState) override { return STATUS_SUCCESS; }

private:
    bool m_capture;
    uint32_t m_terminalType;
    CObjectList m_units;
};
