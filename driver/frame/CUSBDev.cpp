#include "CUSBDev.h"

#include "KDeviceObject.h"
#include "KPower.h"

#include <cstring>

namespace {
struct UrbWait
{
    KEvent done;
};

NTSTATUS urbDone(KDeviceObject*, KIrp*, void* context)
{
    static_cast<UrbWait*>(context)->done.set();
    // The submitter frees the request after its wait.
    return STATUS_MORE_PROCESSING_REQUIRED;
}
} // namespace

NTSTATUS CUSBDev::NewAdapterCommon(IDeviceCommon** common)
{
    if (!common)
        return STATUS_INVALID_PARAMETER;
    *common = nullptr;
    auto* adapter = new (PoolType::NonPaged, poolTag()) CUSBDev(nullptr);
    if (!adapter)
        return STATUS_INSUFFICIENT_RESOURCES;
    adapter->NonDelegatingAddRef();
    void* answer = nullptr;
    const NTSTATUS status = adapter->NonDelegatingQueryInterface(IID_IDeviceCommon, &answer);
    adapter->NonDelegatingRelease();
    if (NT_SUCCESS(status))
        *common = static_cast<IDeviceCommon*>(answer);
    return status;
}

CUSBDev::CUSBDev(IUnknown* outer)
    : CHalBase(outer)
    , m_idleDpc(&CUSBDev::idleTimerDpc, this)
{
    holdTimerResolution(true);
}

CUSBDev::~CUSBDev()
{
    m_ending = true;
    if (m_selectiveSuspendEnabled)
        m_idleTimer.cancel();
    // A device removed while its idle request is out gets it back first, so
    // that the wait below ends.
    takeOutIdleRequestAndCancel();
    freeAsioHandles();
    if (m_hal) {
        m_halCommon = nullptr;
        m_halPower = nullptr;
        m_halAudio = nullptr;
        m_hal->NonDelegatingRelease();
        m_hal = nullptr;
    }
    if (m_busInterface.Head.InterfaceDereference)
        m_busInterface.Head.InterfaceDereference(m_busInterface.Head.Context);
    freeConfiguration();
    if (m_asioChannels)
        ExFreePoolWithTag(m_asioChannels, descriptorTag());
    KeWaitForSingleObject(m_workItemDoneEvent, nullptr);
    KeWaitForSingleObject(m_idleDoneEvent, nullptr);
    m_idleTimer.cancel();
    holdTimerResolution(false);
}

NTSTATUS CUSBDev::NonDelegatingQueryInterface(const GUID& iid, void** object)
{
    if (!object)
        return STATUS_INVALID_PARAMETER;
    *object = nullptr;
    if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IDeviceCommon)) {
        *object = static_cast<IDeviceCommon*>(this);
    } else if (IsEqualGUID(iid, IID_IAdapterPowerManagement)) {
        *object = static_cast<IAdapterPowerManagement*>(this);
    } else if (IsEqualGUID(iid, IID_IAudioHal)) {
        if (!m_halAudio)
            return STATUS_INVALID_PARAMETER;
        *object = m_halAudio;
    } else if (IsEqualGUID(iid, IID_IUsbDev)) {
        *object = static_cast<IUsbDev*>(this);
    } else if (IsEqualGUID(iid, IID_IAsioPrivate)) {
        *object = static_cast<IAsioPrivate*>(this);
    } else {
        return STATUS_INVALID_PARAMETER;
    }
    // Every interface's reference counts on the controlling object.
    static_cast<IUsbDev*>(this)->AddRef();
    return STATUS_SUCCESS;
}

// ---------------------------------------------------------------------------
// IUsbDev

const uint8_t* CUSBDev::GetConfigurationDescriptor()
{
    return reinterpret_cast<const uint8_t*>(m_configurationDescriptor);
}

UsbConfigurationHandle CUSBDev::GetConfigurationHandle()
{
    return m_configurationHandle;
}

uint8_t CUSBDev::GetAudioControlInterfaceNumber()
{
    return m_audioControlInterface;
}

NTSTATUS CUSBDev::SetPresent(uint32_t present)
{
    m_present = present;
    return STATUS_SUCCESS;
}

NTSTATUS CUSBDev::CallLowerDriver(KIrp* irp)
{
    return IoCallDriver(lowerDevice(), irp);
}

NTSTATUS CUSBDev::SubmitUrb(KUrb* urb)
{
    if (!m_present)
        return STATUS_UNSUCCESSFUL;
    KIrp* irp = AllocateIrp();
    if (!irp)
        return STATUS_INSUFFICIENT_RESOURCES;
    UrbWait wait;
    KIoStackLocation* next = IoGetNextIrpStackLocation(irp);
    next->MajorFunction = IRP_MJ_INTERNAL_DEVICE_CONTROL;
    next->DeviceIoControl.IoControlCode = IOCTL_INTERNAL_USB_SUBMIT_URB;
    next->DeviceIoControl.Argument1 = urb;
    IoSetCompletionRoutine(irp, urbDone, &wait, true, true, true);
    ++m_busyCount;
    const NTSTATUS sent = CallLowerDriver(irp);
    if (sent == STATUS_PENDING) {
        const int64_t timeout = urbTimeout;
        if (KeWaitForSingleObject(wait.done, &timeout) == STATUS_TIMEOUT) {
            // The device does not answer: take the request back.
            IoCancelIrp(irp);
            KeWaitForSingleObject(wait.done, nullptr);
        }
    } else {
        // Answered at once; its routine ran already.
        KeWaitForSingleObject(wait.done, nullptr);
    }
    const NTSTATUS status = irp->IoStatus.Status;
    if (status == STATUS_DEVICE_NOT_CONNECTED)
        m_present = 0;
    IoFreeIrp(irp);
    --m_busyCount;
    return status;
}

NTSTATUS CUSBDev::GetCurrentFrame(uint32_t* frame)
{
    if (!frame)
        return STATUS_SUCCESS;
    *frame = 0;
    if (m_busInterface.Head.Context && m_busInterface.QueryBusTime) {
        uint32_t current = 0;
        if (NT_SUCCESS(m_busInterface.QueryBusTime(m_busInterface.Head.Context, &current)))
            *frame = current;
    }
    return STATUS_SUCCESS;
}

KIrp* CUSBDev::AllocateIrp()
{
    return IoAllocateIrp(m_irpStackSize, false);
}

NTSTATUS CUSBDev::FreeIrp(KIrp* irp)
{
    IoFreeIrp(irp);
    return STATUS_SUCCESS;
}

uint8_t CUSBDev::IsHighSpeed()
{
    return m_highSpeed;
}

KDeviceObject* CUSBDev::GetLowerDevice()
{
    return lowerDevice();
}

uint32_t CUSBDev::AddActiveStream()
{
    return static_cast<uint32_t>(++m_activeStreams);
}

uint32_t CUSBDev::RemoveActiveStream()
{
    return static_cast<uint32_t>(--m_activeStreams);
}

NTSTATUS CUSBDev::Sleep(uint32_t milliseconds)
{
    if (KeGetCurrentIrql() > PASSIVE_LEVEL)
        return STATUS_INVALID_DEVICE_STATE;
    if (milliseconds < 1)
        return STATUS_INVALID_PARAMETER;
    return KeDelayExecutionThread(KernelMilliseconds(milliseconds));
}

NTSTATUS CUSBDev::VendorRequest(uint8_t request, uint16_t value, uint16_t index, bool in, void* buffer,
    uint32_t* length)
{
    const uint32_t wanted = buffer && length ? *length : 0;
    if (length)
        *length = 0;
    auto* urb = static_cast<URB*>(ExAllocatePoolWithTag(PoolType::NonPaged, sizeof(URB), urbTag()));
    if (!urb)
        return STATUS_INSUFFICIENT_RESOURCES;
    std::memset(urb, 0, sizeof(URB));
    URB_CONTROL_VENDOR_OR_CLASS_REQUEST& control = urb->UrbControlVendorClassRequest;
    control.Hdr.Length = sizeof(URB_CONTROL_VENDOR_OR_CLASS_REQUEST);
    control.Hdr.Function = URB_FUNCTION_VENDOR_OTHER;
    control.RequestTypeReservedBits = 0;
    control.Request = request;
    control.Value = value;
    control.Index = index;
    control.TransferFlags = USBD_SHORT_TRANSFER_OK | (in ? USBD_TRANSFER_DIRECTION_IN : USBD_TRANSFER_DIRECTION_OUT);
    control.TransferBuffer = buffer;
    control.TransferBufferLength = wanted;
    const NTSTATUS status = SubmitUrb(urb);
    if (NT_SUCCESS(status) && buffer && length)
        *length = control.TransferBufferLength <= wanted ? control.TransferBufferLength : wanted;
    ExFreePoolWithTag(urb, urbTag());
    return status;
}

NTSTATUS CUSBDev::VendorRead(uint8_t request, uint16_t value, void* buffer, uint32_t* length)
{
    return VendorRequest(request, value, 0, true, buffer, length);
}

NTSTATUS CUSBDev::VendorWrite(uint8_t request, uint16_t value, void* buffer, uint32_t* length)
{
    // Traced as CUSBDev::WriteData.
    return VendorRequest(request, value, 0, false, buffer, length);
}

// ---------------------------------------------------------------------------
// IDeviceCommon, forwarded to the hardware class

NTSTATUS CUSBDev::GetStreamEngineCapabilities(uint32_t index, EndpointFeatureRecord* record)
{
    return m_halCommon ? m_halCommon->GetStreamEngineCapabilities(index, record)
                       : CHalBase::GetStreamEngineCapabilities(index, record);
}

NTSTATUS CUSBDev::HandlePrivateProperty(uint32_t endpointIndex, void* value, IUnknown* miniport)
{
    return m_halCommon ? m_halCommon->HandlePrivateProperty(endpointIndex, value, miniport) : STATUS_UNSUCCESSFUL;
}

uint32_t CUSBDev::GetStreamEngineCount()
{
    return m_halCommon ? m_halCommon->GetStreamEngineCount() : 0;
}

NTSTATUS CUSBDev::GetStreamEngine(uint32_t index, IStreamEngine** engine)
{
    return m_halCommon ? m_halCommon->GetStreamEngine(index, engine) : STATUS_UNSUCCESSFUL;
}

uint32_t CUSBDev::GetUnitCount()
{
    return m_halCommon ? m_halCommon->GetUnitCount() : 0;
}

NTSTATUS CUSBDev::GetUnit(uint32_t index, IAudioUnit** unit)
{
    return m_halCommon ? m_halCommon->GetUnit(index, unit) : STATUS_UNSUCCESSFUL;
}

NTSTATUS CUSBDev::Start()
{
    return m_halCommon ? m_halCommon->Start() : STATUS_UNSUCCESSFUL;
}

NTSTATUS CUSBDev::Stop()
{
    return m_halCommon ? m_halCommon->Stop() : STATUS_UNSUCCESSFUL;
}

NTSTATUS CUSBDev::RegisterHalCallback(NamedCallbackRoutine routine, void* context, CallbackRegistration* registration)
{
    return m_halCommon ? m_halCommon->RegisterHalCallback(routine, context, registration) : STATUS_UNSUCCESSFUL;
}

NTSTATUS CUSBDev::UnregisterHalCallback(CallbackRegistration registration)
{
    return m_halCommon ? m_halCommon->UnregisterHalCallback(registration) : STATUS_UNSUCCESSFUL;
}

NTSTATUS CUSBDev::SetDeviceSwitch(uint32_t value)
{
    return m_halCommon ? m_halCommon->SetDeviceSwitch(value) : STATUS_NOT_IMPLEMENTED;
}

uint32_t CUSBDev::GetDeviceSwitch()
{
    return m_halCommon ? m_halCommon->GetDeviceSwitch() : 1;
}

NTSTATUS CUSBDev::ConnectUnits()
{
    return STATUS_SUCCESS;
}

void CUSBDev::holdTimerResolution(bool hold)
{
    if (hold == m_timerResolutionHeld)
        return;
    ExSetTimerResolution(10000, hold);
    m_timerResolutionHeld = hold;
}

void CUSBDev::freeInterfaceInfos()
{
    if (m_interfaceInfos) {
        for (uint32_t i = 0; i < m_interfaceCount; ++i)
            if (m_interfaceInfos[i])
                ExFreePoolWithTag(m_interfaceInfos[i], descriptorTag());
        ExFreePoolWithTag(m_interfaceInfos, descriptorTag());
        m_interfaceInfos = nullptr;
    }
    m_interfaceCount = 0;
}

void CUSBDev::freeConfiguration()
{
    freeInterfaceInfos();
    if (m_configurationDescriptor)
        ExFreePoolWithTag(m_configurationDescriptor, descriptorTag());
    m_configurationDescriptor = nullptr;
    m_configurationLength = 0;
}

const USBD_INTERFACE_INFORMATION* CUSBDev::interfaceInfo(uint32_t index) const
{
    return index < m_interfaceCount ? m_interfaceInfos[index] : nullptr;
}
