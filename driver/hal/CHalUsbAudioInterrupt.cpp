// The status endpoint of the AudioControl interface and its thread.
#include "CHalUsbAudio.h"

#include "KIrp.h"

#include <cstring>

namespace {
constexpr uint32_t urbTag = PoolTag("URB ");

void buildTransfer(KUrb* urb, void* pipeHandle, void* buffer, uint32_t length)
{
    std::memset(urb, 0, sizeof(*urb));
    URB_BULK_OR_INTERRUPT_TRANSFER& transfer = urb->UrbBulkOrInterruptTransfer;
    transfer.Hdr.Length = sizeof(transfer);
    transfer.Hdr.Function = URB_FUNCTION_BULK_OR_INTERRUPT_TRANSFER;
    transfer.PipeHandle = pipeHandle;
    transfer.TransferFlags = USBD_TRANSFER_DIRECTION_IN | USBD_SHORT_TRANSFER_OK;
    transfer.TransferBuffer = buffer;
    transfer.TransferBufferLength = length;
}
} // namespace

NTSTATUS CHalUsbAudio::startInterrupt()
{
    if (m_thread)
        return STATUS_SUCCESS;
    const uint8_t* control = findInterface(m_audioControlInterface, 0, 1, nullptr);
    if (!control || control[4] == 0)
        return STATUS_SUCCESS;
    const uint32_t pipes = control[4];
    void* answered = nullptr;
    NTSTATUS status = QueryInterface(IID_IUsbDev, &answered);
    if (!NT_SUCCESS(status))
        return status;
    IUsbDev* usb = static_cast<IUsbDev*>(answered);
    const size_t infoSize = UsbdInterfaceSize(pipes);
    const size_t urbSize = offsetof(URB_SELECT_INTERFACE, Interface) + infoSize;
    uint8_t* block = static_cast<uint8_t*>(ExAllocatePoolWithTag(PoolType::NonPaged, urbSize, urbTag));
    if (!block) {
        usb->Release();
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    std::memset(block, 0, urbSize);
    URB_SELECT_INTERFACE* select = reinterpret_cast<URB_SELECT_INTERFACE*>(block);
    select->Hdr.Length = static_cast<uint16_t>(urbSize);
    select->Hdr.Function = URB_FUNCTION_SELECT_INTERFACE;
    select->ConfigurationHandle = usb->GetConfigurationHandle();
    select->Interface.Length = static_cast<uint16_t>(infoSize);
    select->Interface.InterfaceNumber = m_audioControlInterface;
    select->Interface.AlternateSetting = 0;
    select->Interface.NumberOfPipes = pipes;
    status = usb->SubmitUrb(reinterpret_cast<KUrb*>(block));
    usb->Release();
    if (NT_SUCCESS(status)) {
        if (m_interfaceInfo)
            ExFreePoolWithTag(m_interfaceInfo, m_tag);
        m_interfaceInfo = static_cast<USBD_INTERFACE_INFORMATION*>(
            ExAllocatePoolWithTag(PoolType::NonPaged, infoSize, m_tag));
        if (m_interfaceInfo)
            std::memcpy(m_interfaceInfo, &select->Interface, infoSize);
        else
            status = STATUS_INSUFFICIENT_RESOURCES;
    }
    ExFreePoolWithTag(block, urbTag);
    if (!NT_SUCCESS(status))
        return status;
    m_interruptPipe = 0xFF;
    m_bulkPipe = 0xFF;
    const uint32_t available = m_interfaceInfo->NumberOfPipes < pipes ? m_interfaceInfo->NumberOfPipes : pipes;
    for (uint32_t i = 0; i < available; ++i) {
        USBD_PIPE_INFORMATION* pipe = UsbdInterfacePipe(m_interfaceInfo, i);
        const bool in = (pipe->EndpointAddress & 0x80) != 0;
        if (in && pipe->PipeType == UsbdPipeTypeInterrupt && pipe->MaximumPacketSize == interruptPacketSize()
            && m_interruptPipe == 0xFF)
            m_interruptPipe = static_cast<uint8_t>(i);
        else if (in && pipe->PipeType == UsbdPipeTypeBulk && wantsBulkPipe() && m_bulkPipe == 0xFF)
            m_bulkPipe = static_cast<uint8_t>(i);
    }
    if (m_interruptPipe == 0xFF) {
        ExFreePoolWithTag(m_interfaceInfo, m_tag);
        m_interfaceInfo = nullptr;
        m_bulkPipe = 0xFF;
        return STATUS_SUCCESS;
    }
    m_stopRequested = false;
    m_threadDone.clear();
    m_thread.reset(new KSystemThread);
    m_thread->setPriority(threadPriority());
    if (!m_thread->start(threadRoutine, this)) {
        m_thread.reset();
        return STATUS_UNSUCCESSFUL;
    }
    return STATUS_SUCCESS;
}

void CHalUsbAudio::stopInterrupt()
{
    if (!m_thread)
        return;
    m_stopRequested = true;
    m_wake.set();
    KeWaitForSingleObject(m_threadDone, nullptr);
    // The routine returns right after it signalled; the object goes after that.
    KeWaitForSingleObject(*m_thread, nullptr);
    m_thread.reset();
    if (m_interfaceInfo)
        ExFreePoolWithTag(m_interfaceInfo, m_tag);
    m_interfaceInfo = nullptr;
    m_interruptPipe = 0xFF;
    m_bulkPipe = 0xFF;
    m_threadDone.clear();
    m_wake.clear();
}

void CHalUsbAudio::threadRoutine(void* context)
{
    static_cast<CHalUsbAudio*>(context)->threadMain();
}

NTSTATUS CHalUsbAudio::transferDone(KDeviceObject*, KIrp* irp, void* context)
{
    CHalUsbAudio* hal = static_cast<CHalUsbAudio*>(context);
    if (irp == hal->m_bulkIrp)
        hal->m_bulkDone = true;
    else
        hal->m_interruptDone = true;
    hal->m_wake.set();
    return STATUS_MORE_PROCESSING_REQUIRED;
}

void CHalUsbAudio::threadMain()
{
    void* answered = nullptr;
    KUrb* urbs = static_cast<KUrb*>(ExAllocatePoolWithTag(PoolType::NonPaged, 2 * sizeof(KUrb), m_tag));
    uint8_t* bulkBuffer = m_bulkPipe != 0xFF
        ? static_cast<uint8_t*>(ExAllocatePoolWithTag(PoolType::NonPaged, 512, m_tag))
        : nullptr;
    IUsbDev* usb = NT_SUCCESS(QueryInterface(IID_IUsbDev, &answered)) ? static_cast<IUsbDev*>(answered) : nullptr;
    m_interruptIrp = usb ? usb->AllocateIrp() : nullptr;
    m_bulkIrp = usb && bulkBuffer ? usb->AllocateIrp() : nullptr;
    uint8_t data[8] = {};
    bool interruptOut = false;
    bool bulkOut = false;
    auto send = [&](KIrp* irp, KUrb* urb, void* pipe, void* buffer, uint32_t length) {
        buildTransfer(urb, pipe, buffer, length);
        KIoStackLocation* next = IoGetNextIrpStackLocation(irp);
        next->MajorFunction = IRP_MJ_INTERNAL_DEVICE_CONTROL;
        next->DeviceIoControl.IoControlCode = IOCTL_INTERNAL_USB_SUBMIT_URB;
        next->DeviceIoControl.Argument1 = urb;
        IoSetCompletionRoutine(irp, transferDone, this, true, true, true);
        usb->CallLowerDriver(irp);
    };
    if (usb && urbs && m_interruptIrp) {
        const uint32_t packet = interruptPacketSize();
        send(m_interruptIrp, &urbs[0], UsbdInterfacePipe(m_interfaceInfo, m_interruptPipe)->PipeHandle, data, packet);
        interruptOut = true;
        if (m_bulkIrp) {
            send(m_bulkIrp, &urbs[1], UsbdInterfacePipe(m_interfaceInfo, m_bulkPipe)->PipeHandle, bulkBuffer, 512);
            bulkOut = true;
        }
        interruptStarted();
        bool running = true;
        while (running) {
            KeWaitForSingleObject(m_wake, nullptr);
            if (m_stopRequested)
                break;
            if (m_interruptDone.exchange(false)) {
                interruptOut = false;
                if (!NT_SUCCESS(m_interruptIrp->IoStatus.Status)) {
                    running = false;
                    continue;
                }
                const uint32_t received = urbs[0].UrbBulkOrInterruptTransfer.TransferBufferLength;
                handleInterrupt(data, received < packet ? received : packet);
                IoReuseIrp(m_interruptIrp, STATUS_SUCCESS);
                send(m_interruptIrp, &urbs[0], UsbdInterfacePipe(m_interfaceInfo, m_interruptPipe)->PipeHandle, data,
                    packet);
                interruptOut = true;
            }
            if (m_bulkDone.exchange(false)) {
                bulkOut = false;
                if (!NT_SUCCESS(m_bulkIrp->IoStatus.Status)) {
                    running = false;
                    continue;
                }
                // The bulk data is not used; the transfer is sent again.
                IoReuseIrp(m_bulkIrp, STATUS_SUCCESS);
                send(m_bulkIrp, &urbs[1], UsbdInterfacePipe(m_interfaceInfo, m_bulkPipe)->PipeHandle, bulkBuffer,
                    512);
                bulkOut = true;
            }
        }
        // Whatever is still out is cancelled and waited for before its memory goes.
        if (interruptOut && !m_interruptDone)
            IoCancelIrp(m_interruptIrp);
        if (bulkOut && !m_bulkDone)
            IoCancelIrp(m_bulkIrp);
        while ((interruptOut && !m_interruptDone) || (bulkOut && !m_bulkDone))
            KeWaitForSingleObject(m_wake, nullptr);
    }
    if (usb) {
        if (m_interruptIrp)
            usb->FreeIrp(m_interruptIrp);
        if (m_bulkIrp)
            usb->FreeIrp(m_bulkIrp);
        usb->Release();
    }
    m_interruptIrp = nullptr;
    m_bulkIrp = nullptr;
    m_interruptDone = false;
    m_bulkDone = false;
    if (urbs)
        ExFreePoolWithTag(urbs, m_tag);
    if (bulkBuffer)
        ExFreePoolWithTag(bulkBuffer, m_tag);
    m_threadDone.set();
}
