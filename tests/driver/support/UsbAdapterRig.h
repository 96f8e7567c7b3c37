#pragma once
// The USB adapter object on the simulated bus, as a device start builds it:
// the adapter device on top of the port's physical device object, a stand-in
// for the port class driver on it (power requests reach the adapter's
// PowerChangeState before they go down, everything else goes down), a
// selection table that gives every device the fixture hardware class in
// place of the driver's, and the adapter started
// with Init. Ending the rig wakes the adapter and lets go of it.
#include "CUSBDev.h"
#include "KDeviceObject.h"
#include "SimUsbAudioFixtures.h"
#include "SimUsbBus.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class KernelTestScope;

class UsbAdapterRig : public KIrpDispatch
{
public:
    explicit UsbAdapterRig(KernelTestScope& scope, const SimUsbDescriptorSet& set = SimUsbAudioFixtures::uac2Headset(),
        const std::u16string& manufacturer = u"Zorvi", const std::u16string& product = u"Headset");
    ~UsbAdapterRig() override;

    // The hardware key's "SelectiveSuspendEnabled" (before start()).
    void setSelectiveSuspend(uint32_t value);
    NTSTATUS start();
    CUSBDev* adapter() const { return m_adapter; }
    // Releases the adapter (waking it first); start() may run again afterwards.
    void stop();

    // While set, set-power requests to D0 wait here until released.
    void holdPowerUp(bool hold);
    // Power requests that reached the adapter, in order.
    std::vector<DevicePowerState> powerRequests() const;

    SimUsbBus bus;
    std::unique_ptr<SimUsbDevice> device;
    KDeviceObject fdo;
    KDeviceObject* lower = nullptr;

    NTSTATUS dispatch(KDeviceObject* device, KIrp* irp) override;

private:
    void forwardPower(KIrp* irp);

    KernelTestScope& m_scope;
    CUSBDev* m_adapter = nullptr;
    IDeviceCommon* m_common = nullptr;
    mutable std::mutex m_lock;
    bool m_holdPowerUp = false;
    std::vector<KIrp*> m_heldPowerUps;
    std::vector<DevicePowerState> m_powerRequests;
};
