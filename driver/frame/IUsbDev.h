#pragma once
// The adapter's USB device interface, which CUSBDev implements.
#include "DriverRecords.h"

// The adapter's USB device: configuration, synchronous URBs, IRPs, port checks.
// The units and streams query it for each use and release it afterwards.
class IUsbDev : public IUnknown
{
public:
    // The whole configuration descriptor as it arrived: exactly wTotalLength
    // bytes (little-endian at offset 2), valid while the device is started.
    virtual const uint8_t* GetConfigurationDescriptor() = 0;
    virtual UsbConfigurationHandle GetConfigurationHandle() = 0;
    // The number of the first AudioControl interface (the low byte of the
    // index of every class and vendor request to it).
    virtual uint8_t GetAudioControlInterfaceNumber() = 0;
    // Stores whether the device answers; STATUS_SUCCESS.
    virtual NTSTATUS SetPresent(uint32_t present) = 0;
    // The USB device interface keeps the names its adapter defines them by
    // (CallLowerDriver, GetCurrentFrame, CheckConnection, GetLowerDevice);
    // the streams call the same operations as submitting an IRP, the frame
    // number, the disconnection test and the lower device object.
    // Passes a prepared IRP to the lower device; the caller owns the IRP and its completion.
    virtual NTSTATUS CallLowerDriver(KIrp* irp) = 0;
    // Sends the URB in a new IRP and waits up to 500 ms, then cancels it and
    // waits for it; the IRP's status. STATUS_UNSUCCESSFUL at once while the
    // device is absent; STATUS_DEVICE_NOT_CONNECTED marks it absent.
    virtual NTSTATUS SubmitUrb(KUrb* urb) = 0;
    // The bus's current frame number, 0 when it cannot say; STATUS_SUCCESS.
    virtual NTSTATUS GetCurrentFrame(uint32_t* frame) = 0;
    // An IRP for the lower device's stack (null on failure), and its return.
    virtual KIrp* AllocateIrp() = 0;
    virtual NTSTATUS FreeIrp(KIrp* irp) = 0;
    virtual uint8_t IsHighSpeed() = 0;
    // Checks the port; true when the device is gone (marked absent for good).
    virtual bool CheckConnection() = 0;
    // Cycles the port once per device; true when the device is gone.
    virtual bool CyclePort() = 0;
    virtual KDeviceObject* GetLowerDevice() = 0;
    // The count of running streams; each returns the new count.
    virtual uint32_t AddActiveStream() = 0;
    virtual uint32_t RemoveActiveStream() = 0;
    // Waits the time at passive level; STATUS_INVALID_DEVICE_STATE above it,
    // STATUS_INVALID_PARAMETER below 1 ms.
    virtual NTSTATUS Sleep(uint32_t milliseconds) = 0;
    // Chooses and creates the hardware class of the chip.
    virtual NTSTATUS UsbCreateUSBHal() = 0;

protected:
    ~IUsbDev() = default;
};
