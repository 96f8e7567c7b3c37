#pragma once
// One port of a simulated USB hub and the physical device object the bus
// gives the device on it: the driver's stack sends its requests here. URBs go
// to the device on the port; the port itself answers its status, reset and
// cycle, keeps the idle notification request (calling the driver's idle
// routine on the system worker thread) and the device power state that
// set-power requests reach it with, and hands out the bus's direct-call
// interface (frame number, high speed). Unplugging fails what is held and
// makes every later request of the device answer "not connected".
#include "KDeviceObject.h"
#include "KWorkItem.h"
#include "SimUsbDevice.h"

#include <deque>
#include <mutex>
#include <utility>
#include <vector>

class SimUsbBus : public KIrpDispatch
{
public:
    SimUsbBus();
    ~SimUsbBus() override;
    SimUsbBus(const SimUsbBus&) = delete;
    SimUsbBus& operator=(const SimUsbBus&) = delete;

    KDeviceObject* physicalDevice() { return &m_pdo; }

    // The device on the port (not owned; it must outlive its time on the port).
    void plug(SimUsbDevice* device);
    void unplug();
    bool isPlugged() const;

    // The next port status answers, in order; afterwards the port answers
    // success with enabled and connected while a device is plugged, else
    // success with neither.
    void queuePortStatus(NTSTATUS status, uint32_t portBits);
    void answerNoSuchDeviceOnce();
    int portResets() const;
    int portCycles() const;

    // The idle notification request the driver keeps at the port.
    bool idleRequestPending() const;
    int idleCallbacks() const;
    // Whether the port calls the idle routine as soon as the request arrives (the default).
    void setCallIdleRoutine(bool call);
    // Calls the idle routine of the pending request now (on the worker thread).
    void callIdleRoutine();
    // Completes the pending idle request with the status (the device woke or the bus gave up).
    bool completeIdleRequest(NTSTATUS status);
    // While set, a cancelled idle request stays pending until released.
    void setHoldIdleCancel(bool hold);
    void releaseIdleCancel();

    DevicePowerState devicePowerState() const;
    // Set-power requests the port answers with this status (success by default).
    void setPowerAnswer(NTSTATUS status);

    void setBusInterfaceAvailable(bool available);
    int busInterfaceReferences() const;
    void setFrameBase(uint32_t frame);
    uint32_t frameNumber() const;

    // The port's own requests (status, reset, cycle, idle, power, interfaces), in order.
    std::vector<SimUsbRequestRecord> requests() const;
    void clearRequests();

    NTSTATUS dispatch(KDeviceObject* device, KIrp* irp) override;

private:
    NTSTATUS internalControl(KIrp* irp, KIoStackLocation* location);
    NTSTATUS queryInterface(KIrp* irp, KIoStackLocation* location);
    void recordPort(SimUsbRequestRecord::Kind kind, uint32_t power = 0);
    NTSTATUS complete(KIrp* irp, NTSTATUS status);
    static void cancelIdle(KDeviceObject* device, KIrp* irp);
    static void idleWork(KWorkItem* item, void* context);

    static void busReference(void* context);
    static void busDereference(void* context);
    static void busVersion(void* context, USBD_VERSION_INFORMATION* version, uint32_t* capabilities);
    static NTSTATUS busTime(void* context, uint32_t* frame);
    static NTSTATUS busIsoOut(void* context, URB* urb);
    static NTSTATUS busInformation(void* context, uint32_t level, void* buffer, uint32_t* length, uint32_t* actual);
    static bool busHighSpeed(void* context);

    KDeviceObject m_pdo;
    mutable std::mutex m_lock;
    SimUsbDevice* m_device = nullptr;
    std::deque<std::pair<NTSTATUS, uint32_t>> m_portAnswers;
    int m_resets = 0;
    int m_cycles = 0;
    KIrp* m_idleRequest = nullptr;
    bool m_idleCancelHeld = false;
    bool m_holdIdleCancel = false;
    bool m_callIdleRoutine = true;
    int m_idleCallbacks = 0;
    KWorkItem m_idleWork;
    DevicePowerState m_power = PowerDeviceD0;
    NTSTATUS m_powerAnswer = STATUS_SUCCESS;
    bool m_busInterface = true;
    int m_busReferences = 0;
    uint32_t m_frameBase = 0;
    std::vector<SimUsbRequestRecord> m_requests;
};
