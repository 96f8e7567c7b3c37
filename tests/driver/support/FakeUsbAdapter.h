#pragma once
// The adapter side of the hardware-class tests (pool tag "TstA"): an object
// that answers `IUsbDev` with a configuration descriptor from bytes, chooses
// its hardware class through the selection table and owns it aggregated, the
// way the driver's adapter does. It has no bus behind it: URBs and IRPs are
// refused. `start` runs the choice and the class's Init.
#include "CUnknown.h"
#include "DriverInterfaces.h"
#include "HalSelectionTable.h"

#include <string>
#include <vector>

class FakeUsbAdapter : public IUsbDev, public CUnknown
{
public:
    static uint32_t poolTag() { return PoolTag("TstA"); }
    // An adapter with the creator's reference; null when the pool has none.
    static FakeUsbAdapter* create(std::vector<uint8_t> configuration, uint16_t vendorId, uint16_t productId);

    FakeUsbAdapter(std::vector<uint8_t> configuration, uint16_t vendorId, uint16_t productId);
    ~FakeUsbAdapter() override;

    DECLARE_DRIVER_UNKNOWN()
    // IUnknown and IUsbDev; IDeviceCommon and IAudioHal of the hardware class once there is one.
    NTSTATUS NonDelegatingQueryInterface(const GUID& iid, void** object) override;

    void setMarker(const std::string& marker) { m_marker = marker; }
    void setChipCode(uint8_t code)
    {
        m_hasChipCode = true;
        m_chipCode = code;
    }
    // The choice and the class's Init with the device objects.
    NTSTATUS start(KDeviceObject* deviceObject);
    IDeviceCommon* halCommon() const { return m_halCommon; }
    IAudioHal* halAudio() const { return m_halAudio; }

    // IUsbDev
    const uint8_t* GetConfigurationDescriptor() override;
    UsbConfigurationHandle GetConfigurationHandle() override { return nullptr; }
    uint8_t GetAudioControlInterfaceNumber() override { return m_audioControlInterface; }
    NTSTATUS SetPresent(uint32_t present) override;
    NTSTATUS CallLowerDriver(KIrp*) override { return STATUS_NOT_SUPPORTED; }
    NTSTATUS SubmitUrb(KUrb*) override { return STATUS_NOT_SUPPORTED; }
    NTSTATUS GetCurrentFrame(uint32_t* frame) override;
    KIrp* AllocateIrp() override { return nullptr; }
    NTSTATUS FreeIrp(KIrp*) override { return STATUS_SUCCESS; }
    uint8_t IsHighSpeed() override { return 0; }
    bool CheckConnection() override { return !m_present; }
    bool CyclePort() override { return !m_present; }
    KDeviceObject* GetLowerDevice() override { return nullptr; }
    uint32_t AddActiveStream() override { return ++m_activeStreams; }
    uint32_t RemoveActiveStream() override { return --m_activeStreams; }
    NTSTATUS Sleep(uint32_t) override { return STATUS_NOT_SUPPORTED; }
    NTSTATUS UsbCreateUSBHal() override;

private:
    std::vector<uint8_t> m_configuration;
    uint16_t m_vendorId;
    uint16_t m_productId;
    std::string m_marker;
    bool m_hasChipCode = false;
    uint8_t m_chipCode = 0;
    uint8_t m_audioControlInterface = 0;
    bool m_present = true;
    uint32_t m_activeStreams = 0;
    INonDelegatingUnknown* m_hal = nullptr;
    IDeviceCommon* m_halCommon = nullptr;
    IAudioHal* m_halAudio = nullptr;
    IAdapterPowerManagement* m_halPower = nullptr;
};
