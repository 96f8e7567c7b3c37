// The machinery of a USB stream that does not depend on direction, class
// version or chip: preparation's common frame, the transfer pool, URB
// submission and completion bookkeeping, start and stop, the stream thread
// and its recovery, zero bandwidth and the restart.
#include "CUSBStream.h"

#include "KDispatcher.h"

#include <cstring>

NTSTATUS CUSBStream::prepareFrame(StreamClientRecord* record, uint32_t* frame)
{
    if (!record)
        return STATUS_INVALID_PARAMETER;
    clientLock().Lock();
    NTSTATUS status = ValidateFormat(&record->format);
    uint8_t alternateSetting = 0;
    if (NT_SUCCESS(status))
        status = FindAlternateSetting(&record->format, &alternateSetting);
    if (NT_SUCCESS(status)) {
        m_transferMs = record->transferMs;
        m_transferCount = record->transferCount;
        status = computeNumbers(record, alternateSetting);
    }
    if (!NT_SUCCESS(status)) {
        clientLock().Unlock();
        return status;
    }
    const uint32_t before = m_state.exchange(StatePrepared);
    if (before != StateIdle) {
        m_state = before;
        clientLock().Unlock();
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    const uint32_t packets = m_packetsPerMs * m_transferMs;
    m_urbList.initialize(GET_ISO_URB_SIZE(packets + 1), urbTag());
    m_bufferList.initialize(m_bufferBytes, urbTag());
    m_contextList.initialize(sizeof(StreamTransfer), urbTag());
    IUsbDev* usb = usbDevice();
    status = usb ? STATUS_SUCCESS : STATUS_UNSUCCESSFUL;
    for (uint32_t i = 0; NT_SUCCESS(status) && i < poolSize; ++i) {
        status = AllocateTransfer(&m_idle[i], i, false, usb);
        if (NT_SUCCESS(status) && !IsCapture())
            status = AllocateTransfer(&m_feedbackIdle[i], i, true, usb);
    }
    if (usb)
        usb->Release();
    if (NT_SUCCESS(status))
        status = prepareClass(record, alternateSetting);
    if (NT_SUCCESS(status)) {
        m_rateAccumulator = 0;
        m_ringRead = m_ringWrite = 0;
        m_outstanding = 0;
        m_allDone.set();
        if (frame)
            *frame = GetCurrentFrame();
    } else {
        undoPreparation();
    }
    clientLock().Unlock();
    return status;
}

void CUSBStream::undoPreparation()
{
    if (m_ring) {
        ExFreePoolWithTag(m_ring, m_version == 2 ? PoolTag("US20") : PoolTag("US10"));
        m_ring = nullptr;
    }
    FreeTransfers();
    m_urbList.remove();
    m_bufferList.remove();
    m_contextList.remove();
    if (m_interfaceInfo) {
        ExFreePoolWithTag(m_interfaceInfo, urbTag());
        m_interfaceInfo = nullptr;
    }
    m_state = StateIdle;
}

NTSTATUS CUSBStream::AllocateTransfer(StreamTransfer** out, uint32_t index, bool feedback, IUsbDev* usb)
{
    auto* transfer = static_cast<StreamTransfer*>(m_contextList.allocate());
    if (!transfer)
        return STATUS_INSUFFICIENT_RESOURCES;
    std::memset(transfer, 0, sizeof(*transfer));
    transfer->buffer = static_cast<uint8_t*>(m_bufferList.allocate());
    transfer->urb = static_cast<URB*>(m_urbList.allocate());
    transfer->irp = usb->AllocateIrp();
    if (!transfer->buffer || !transfer->urb || !transfer->irp) {
        m_bufferList.free(transfer->buffer);
        m_urbList.free(transfer->urb);
        if (transfer->irp)
            usb->FreeIrp(transfer->irp);
        m_contextList.free(transfer);
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    transfer->irp->IoStatus.Status = STATUS_NOT_SUPPORTED;
    transfer->owner = this;
    transfer->index = index;
    transfer->feedback = feedback;
    *out = transfer;
    return STATUS_SUCCESS;
}

void CUSBStream::FreeTransfer(StreamTransfer* transfer)
{
    m_bufferList.free(transfer->buffer);
    m_urbList.free(transfer->urb);
    IoFreeIrp(transfer->irp);
    m_contextList.free(transfer);
}

uint32_t CUSBStream::FreeTransfers()
{
    for (uint32_t i = 0; i < poolSize; ++i) {
        for (StreamTransfer** slot : {&m_idle[i], &m_feedbackIdle[i]}) {
            if (*slot)
                FreeTransfer(*slot);
            *slot = nullptr;
        }
        m_inFlight[i] = nullptr;
        m_feedbackInFlight[i] = nullptr;
    }
    return 0;
}

StreamTransfer* CUSBStream::GetIdleTransfer(bool feedback)
{
    KSpinLock& lock = feedback ? m_auxLock : m_poolLock;
    std::atomic<StreamTransfer*>* inFlight = feedback ? m_feedbackInFlight : m_inFlight;
    StreamTransfer** idle = feedback ? m_feedbackIdle : m_idle;
    StreamTransfer* found = nullptr;
    const KIRQL old = lock.acquire();
    const uint32_t count = m_transferCount < poolSize ? m_transferCount : poolSize;
    for (uint32_t i = 0; i < count; ++i) {
        StreamTransfer* expected = nullptr;
        if (idle[i] && inFlight[i].compare_exchange_strong(expected, idle[i])) {
            found = idle[i];
            idle[i] = nullptr;
            break;
        }
    }
    lock.release(old);
    return found;
}

void CUSBStream::PutIdleTransfer(StreamTransfer* transfer)
{
    KSpinLock& lock = transfer->feedback ? m_auxLock : m_poolLock;
    const KIRQL old = lock.acquire();
    (transfer->feedback ? m_feedbackIdle : m_idle)[transfer->index] = transfer;
    (transfer->feedback ? m_feedbackInFlight : m_inFlight)[transfer->index].exchange(nullptr);
    IoReuseIrp(transfer->irp, STATUS_NOT_SUPPORTED);
    lock.release(old);
}

NTSTATUS CUSBStream::submitTransfer(StreamTransfer* transfer, IUsbDev* usb)
{
    KIoStackLocation* next = IoGetNextIrpStackLocation(transfer->irp);
    next->MajorFunction = IRP_MJ_INTERNAL_DEVICE_CONTROL;
    next->DeviceIoControl.IoControlCode = IOCTL_INTERNAL_USB_SUBMIT_URB;
    next->DeviceIoControl.Argument1 = transfer->urb;
    next->DeviceIoControl.Argument2 = nullptr;
    IoSetCompletionRoutine(transfer->irp, &CUSBStream::transferComplete, transfer, true, true, true);
    if (m_outstanding.fetch_add(1) == 0)
        m_allDone.clear();
    return usb->CallLowerDriver(transfer->irp);
}

NTSTATUS CUSBStream::transferComplete(KDeviceObject* device, KIrp* irp, void* context)
{
    auto* transfer = static_cast<StreamTransfer*>(context);
    transfer->owner->OnUrbComplete(device, irp, transfer);
    // The driver keeps every request and reuses it.
    return STATUS_MORE_PROCESSING_REQUIRED;
}

NTSTATUS CUSBStream::OnUrbComplete(KDeviceObject*, KIrp*, StreamTransfer* transfer)
{
    PutIdleTransfer(transfer);
    transferDone();
    return STATUS_MORE_PROCESSING_REQUIRED;
}

void CUSBStream::transferDone()
{
    if (m_outstanding.fetch_sub(1) == 1)
        m_allDone.set();
}

void CUSBStream::requestRecovery()
{
    if (m_kickFlag.exchange(2) != 2)
        m_kick.set();
}

void CUSBStream::resubmitFromCompletion()
{
    uint32_t expected = 0;
    if (m_kickFlag.compare_exchange_strong(expected, 1)) {
        m_kickFlag = 0;
        SendStreamUrb();
    }
}

void CUSBStream::notify(StreamClientRecord* record, uint32_t reason, uint64_t value, uint32_t count)
{
    if (!m_notifyObject)
        return;
    StreamNotification notification{record, reason, value, count};
    m_notifyObject->notify(&notification, nullptr);
}

void CUSBStream::notifyFormat(StreamClientRecord* record, bool ownerChanged)
{
    if (!record)
        return;
    const uint64_t value = (record->transferMs | (ownerChanged ? StreamOwnerChanged : 0u))
        | static_cast<uint64_t>(record->transferCount) << 32;
    notify(record, StreamReasonFormat, value, 0);
}

NTSTATUS CUSBStream::UnprepareStream()
{
    clientLock().Lock();
    if (m_state.load() != StatePrepared) {
        clientLock().Unlock();
        return STATUS_INVALID_PARAMETER;
    }
    NTSTATUS status = SelectAlternateSetting(0, nullptr);
    if (!NT_SUCCESS(status) && m_deviceGone)
        status = STATUS_SUCCESS;
    undoPreparation();
    clientLock().Unlock();
    return status;
}

NTSTATUS CUSBStream::StartStreaming(uint32_t startFrame, uint8_t useStartFrame)
{
    clientLock().Lock();
    if (m_state.load() != StatePrepared) {
        KeWaitForSingleObject(m_allDone, nullptr);
        clientLock().Unlock();
        return STATUS_UNSUCCESSFUL;
    }
    if (m_limiter) {
        WAVEFORMATEXTENSIBLE format;
        std::memcpy(&format, &currentFormat(), sizeof(format));
        m_limiter->Start(format);
    }
    m_kickFlag = 0;
    m_nextStartFrame = startFrame;
    m_useStartFrame = useStartFrame;
    m_kick.clear();
    m_state = StateRunning;
    NTSTATUS status = StartDspUnits(currentFormat());
    if (NT_SUCCESS(status)) {
        m_startCheckCount = m_transferCount;
        for (uint32_t i = 0; i < m_transferCount; ++i) {
            status = SendStreamUrb();
            if (!NT_SUCCESS(status))
                break;
        }
        if (status == STATUS_BUFFER_TOO_SMALL)
            status = STATUS_SUCCESS;
    }
    if (!NT_SUCCESS(status)) {
        KeWaitForSingleObject(m_allDone, nullptr);
        m_state = StatePrepared;
    }
    clientLock().Unlock();
    return status;
}

NTSTATUS CUSBStream::StopStreaming()
{
    clientLock().Lock();
    if (m_state.load() != StateRunning) {
        clientLock().Unlock();
        return STATUS_UNSUCCESSFUL;
    }
    m_state = StatePrepared;
    // URBs in flight come back on their own.
    KeWaitForSingleObject(m_allDone, nullptr);
    const NTSTATUS status = ResetDspUnits();
    if (m_limiter)
        m_limiter->Reset();
    clientLock().Unlock();
    return status;
}

void CUSBStream::threadRoutine(void* context)
{
    static_cast<CUSBStream*>(context)->StreamThread();
}

void CUSBStream::StreamThread()
{
    for (;;) {
        KeWaitForSingleObject(m_kick, nullptr);
        clientLock().Lock();
        if (!m_threadStop.isSignaled() && running()) {
            uint32_t expected = 1;
            if (m_kickFlag.compare_exchange_strong(expected, 0)) {
                while (running() && !m_deviceGone && SendStreamUrb() == STATUS_SUCCESS) {
                }
            } else if (m_kickFlag.load() == 2) {
                ++m_recoveries;
                if (RecoverStream() == STATUS_DEVICE_NOT_CONNECTED)
                    m_threadStop.set();
            }
        }
        clientLock().Unlock();
        if (m_threadStop.isSignaled())
            break;
    }
    m_threadExited.set();
}

NTSTATUS CUSBStream::RecoverStream()
{
    IUsbDev* usb = usbDevice();
    if (!usb)
        return STATUS_UNSUCCESSFUL;
    KeWaitForSingleObject(m_allDone, nullptr);
    m_kickFlag = 0;
    NTSTATUS status;
    m_deviceGone = usb->CheckConnection();
    if (m_deviceGone) {
        status = STATUS_DEVICE_NOT_CONNECTED;
    } else {
        KeDelayExecutionThread(recoveryDelay);
        status = SelectZeroBandwidth();
        if (!NT_SUCCESS(status)) {
            ++m_portCycles;
            usb->CyclePort();
        } else {
            notifyFormat(m_runningOwner, true);
            status = RestartStream();
            if (!NT_SUCCESS(status)) {
                ++m_portCycles;
                usb->CyclePort();
            }
        }
    }
    usb->Release();
    return status;
}

NTSTATUS CUSBStream::SelectZeroBandwidth()
{
    return SelectAlternateSetting(0, nullptr);
}

NTSTATUS CUSBStream::RestartStream()
{
    if (!m_runningOwner)
        return STATUS_UNSUCCESSFUL;
    uint8_t alternateSetting = 0;
    NTSTATUS status = FindAlternateSetting(&m_runningOwner->format, &alternateSetting);
    if (NT_SUCCESS(status))
        status = SelectAlternateSetting(alternateSetting, m_runningOwner);
    if (!NT_SUCCESS(status))
        return status;
    m_ringRead = m_ringWrite = 0;
    m_outstanding = 0;
    m_allDone.set();
    m_nextStartFrame = GetCurrentFrame() + 2;
    m_kickFlag = 0;
    m_kick.clear();
    for (uint32_t i = 0; i < m_transferCount; ++i) {
        status = SendStreamUrb();
        if (!NT_SUCCESS(status))
            break;
    }
    return status == STATUS_BUFFER_TOO_SMALL ? STATUS_SUCCESS : status;
}

NTSTATUS CUSBStream::AbortPipe()
{
    return pipeRequest(URB_FUNCTION_ABORT_PIPE, m_dataPipe);
}

NTSTATUS CUSBStream::pipeRequest(uint16_t function, uint8_t index)
{
    const USBD_PIPE_INFORMATION* target = pipe(index);
    IUsbDev* usb = usbDevice();
    if (!usb || !target) {
        if (usb)
            usb->Release();
        return STATUS_UNSUCCESSFUL;
    }
    URB urb;
    std::memset(&urb, 0, sizeof(urb));
    urb.UrbPipeRequest.Hdr.Length = sizeof(URB_PIPE_REQUEST);
    urb.UrbPipeRequest.Hdr.Function = function;
    urb.UrbPipeRequest.PipeHandle = target->PipeHandle;
    const NTSTATUS status = usb->SubmitUrb(&urb);
    usb->Release();
    return status;
}

void CUSBStream::stampStartFrame(URB_ISOCH_TRANSFER& iso, bool checkStartFrame)
{
    if (!m_useStartFrame)
        return;
    if (checkStartFrame && m_startCheckCount > 0) {
        --m_startCheckCount;
        CheckStartFrame();
    }
    iso.StartFrame = m_nextStartFrame;
    m_nextStartFrame += m_transferMs;
}

const USBD_PIPE_INFORMATION* CUSBStream::pipe(uint8_t index) const
{
    if (!m_interfaceInfo || index >= m_interfaceInfo->NumberOfPipes)
        return nullptr;
    return UsbdInterfacePipe(m_interfaceInfo, index);
}

uint32_t CUSBStream::pipeCount() const
{
    return m_interfaceInfo ? m_interfaceInfo->NumberOfPipes : 0;
}

NTSTATUS CUSBStream::selectInterface(uint8_t alternateSetting)
{
    IUsbDev* usb = usbDevice();
    if (!usb)
        return STATUS_UNSUCCESSFUL;
    if (m_interfaceInfo) {
        ExFreePoolWithTag(m_interfaceInfo, urbTag());
        m_interfaceInfo = nullptr;
    }
    uint32_t endpoints = 0;
    const uint8_t* configuration = usb->GetConfigurationDescriptor();
    if (configuration) {
        auto* header = reinterpret_cast<USB_CONFIGURATION_DESCRIPTOR*>(const_cast<uint8_t*>(configuration));
        USB_INTERFACE_DESCRIPTOR* found
            = UsbParseConfigurationDescriptorEx(header, header, m_interfaceNumber, alternateSetting, 1, 2, -1);
        if (!found) {
            usb->Release();
            return STATUS_INVALID_PARAMETER;
        }
        endpoints = found->bNumEndpoints;
    }
    const size_t size = GET_SELECT_INTERFACE_REQUEST_SIZE(endpoints);
    auto* urb = static_cast<URB*>(ExAllocatePoolWithTag(PoolType::NonPaged, size, urbTag()));
    if (!urb) {
        usb->Release();
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    std::memset(urb, 0, size);
    URB_SELECT_INTERFACE& select = urb->UrbSelectInterface;
    select.Hdr.Length = static_cast<uint16_t>(size);
    select.Hdr.Function = URB_FUNCTION_SELECT_INTERFACE;
    select.ConfigurationHandle = usb->GetConfigurationHandle();
    select.Interface.Length = static_cast<uint16_t>(UsbdInterfaceSize(endpoints));
    select.Interface.InterfaceNumber = m_interfaceNumber;
    select.Interface.AlternateSetting = alternateSetting;
    select.Interface.NumberOfPipes = endpoints;
    for (uint32_t i = 0; i < endpoints; ++i)
        UsbdInterfacePipe(&select.Interface, i)->MaximumTransferSize = USBD_DEFAULT_MAXIMUM_TRANSFER_SIZE;
    NTSTATUS status = usb->SubmitUrb(urb);
    if (NT_SUCCESS(status)) {
        const size_t length = UsbdInterfaceSize(select.Interface.NumberOfPipes < endpoints
                ? select.Interface.NumberOfPipes
                : endpoints);
        m_interfaceInfo = static_cast<USBD_INTERFACE_INFORMATION*>(
            ExAllocatePoolWithTag(PoolType::NonPaged, length < sizeof(USBD_INTERFACE_INFORMATION)
                    ? sizeof(USBD_INTERFACE_INFORMATION) : length, urbTag()));
        if (!m_interfaceInfo) {
            status = STATUS_INSUFFICIENT_RESOURCES;
        } else {
            std::memcpy(m_interfaceInfo, &select.Interface, length);
            m_interfaceInfo->NumberOfPipes = select.Interface.NumberOfPipes < endpoints
                ? select.Interface.NumberOfPipes : endpoints;
            m_feedbackPipe = 0xFF;
            m_dataPipe = 0;
            for (uint32_t i = 0; i < m_interfaceInfo->NumberOfPipes; ++i) {
                const bool in = (UsbdInterfacePipe(m_interfaceInfo, i)->EndpointAddress & 0x80) != 0;
                if (IsCapture()) {
                    if (in)
                        m_dataPipe = static_cast<uint8_t>(i);
                } else if (in) {
                    m_feedbackPipe = static_cast<uint8_t>(i);
                } else {
                    m_dataPipe = static_cast<uint8_t>(i);
                }
            }
        }
    }
    ExFreePoolWithTag(urb, urbTag());
    if (NT_SUCCESS(status) && (alternateSetting != 0) != m_activeSelected) {
        m_activeSelected = alternateSetting != 0;
        if (m_activeSelected)
            usb->AddActiveStream();
        else
            usb->RemoveActiveStream();
    }
    usb->Release();
    return status;
}
