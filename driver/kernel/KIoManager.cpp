/*
 * Plays the I/O manager for a driver: it keeps a locked table of device interfaces by link name,
 * counts open directory handles, and turns calls on file handles into requests. createFile,
 * closeFile and deviceControl build a request for the top of the device's stack, send it with
 * IoCallDriver and wait on an event. Completion frees the request, so results are read from the
 * status block and not from the KIrp. A handle comes from createFile and ends with closeFile.
 */
#include "KIoManager.h"

#include "KEvent.h"
#include "KernelPool.h"

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>

namespace {
struct InterfaceState
{
    bool enabled = false;
    int enables = 0;
    int disables = 0;
};

std::mutex& interfaceLock()
{
    static std::mutex lock;
    return lock;
}

std::map<std::u16string, InterfaceState>& interfaces()
{
    static std::map<std::u16string, InterfaceState> table;
    return table;
}

int failingRegistrations = 0;
// Atomic because opening and closing directories does not take interfaceLock, which guards the
// table and failingRegistrations.
std::atomic<size_t> directories{0};

constexpr uint32_t fileTag = PoolTag("File");
constexpr uint32_t bufferTag = PoolTag("IoSB");

std::u16string guidText(const GUID& guid)
{
    static const char16_t digits[] = u"0123456789ABCDEF";
    std::u16string text = u"{";
    // Writes exactly count digits, highest first, with leading zeros: 0x2B with count 4 gives
    // 002B.
    auto hex = [&](uint64_t value, int count) {
        for (int i = count - 1; i >= 0; --i)
            text += digits[(value >> (4 * i)) & 0xF];
    };
    hex(guid.Data1, 8);
    text += u'-';
    hex(guid.Data2, 4);
    text += u'-';
    hex(guid.Data3, 4);
    text += u'-';
    for (int i = 0; i < 8; ++i) {
        // The dash after the second byte of Data4 completes the 8-4-4-4-12 grouping.
        if (i == 2)
            text += u'-';
        hex(guid.Data4[i], 2);
    }
    return text + u"}";
}

// Sends a request the I/O manager built to the top of the handle's stack and waits for it.
NTSTATUS sendAndWait(KDeviceObject* device, KIrp* irp, KEvent& event, KIoStatusBlock& status)
{
    // The event and status block can live on the caller's stack, so this returns only once the
    // event is set, whether the driver finished at once or kept the request.
    const NTSTATUS sent = IoCallDriver(IoGetAttachedDevice(device), irp);
    if (sent == STATUS_PENDING)
        KeWaitForSingleObject(event, nullptr);
    else if (!event.isSignaled())
        KeWaitForSingleObject(event, nullptr);
    return status.Status;
}
} // namespace

struct KDirectoryObject
{
    int unused;
};

// Lives in the pool and not on the stack, because deviceControl may return while the driver still
// works with the buffer, and completion still writes the status and sets the event.
struct KPendingRequest
{
    KEvent event;
    KIoStatusBlock status;
    uint8_t* systemBuffer = nullptr;
    void* output = nullptr;
    uint32_t outputLength = 0;
};

NTSTATUS IoRegisterDeviceInterface(KDeviceObject* physicalDevice, const GUID& interfaceClass,
    const char16_t* referenceString, std::u16string* symbolicLink)
{
    if (!physicalDevice || !symbolicLink)
        return STATUS_INVALID_PARAMETER;
    std::lock_guard<std::mutex> guard(interfaceLock());
    if (failingRegistrations > 0) {
        --failingRegistrations;
        return STATUS_UNSUCCESSFUL;
    }
    std::u16string device = physicalDevice->deviceName.empty() ? u"Device" : physicalDevice->deviceName;
    std::u16string link = u"\\??\\" + device + u"#" + guidText(interfaceClass);
    if (referenceString)
        link += u"\\" + std::u16string(referenceString);
    // emplace leaves an existing entry alone, so registering the same link again succeeds and
    // keeps its state and counts.
    interfaces().emplace(link, InterfaceState{});
    *symbolicLink = link;
    return STATUS_SUCCESS;
}

NTSTATUS IoSetDeviceInterfaceState(const std::u16string& symbolicLink, bool enable)
{
    std::lock_guard<std::mutex> guard(interfaceLock());
    auto found = interfaces().find(symbolicLink);
    if (found == interfaces().end())
        return STATUS_OBJECT_NAME_NOT_FOUND;
    // Counts changes, not calls: enabling an interface that is enabled already succeeds and adds
    // nothing.
    if (found->second.enabled != enable) {
        found->second.enabled = enable;
        ++(enable ? found->second.enables : found->second.disables);
    }
    return STATUS_SUCCESS;
}

NTSTATUS IoGetDriverDirectory(KDriverObject* driver, KDirectoryHandle* handle)
{
    if (!driver || !handle)
        return STATUS_INVALID_PARAMETER;
    *handle = new KDirectoryObject{0};
    ++directories;
    return STATUS_SUCCESS;
}

NTSTATUS ZwClose(KDirectoryHandle handle)
{
    if (!handle)
        return STATUS_INVALID_PARAMETER;
    delete handle;
    --directories;
    return STATUS_SUCCESS;
}

bool IoIs32bitProcess(KIrp* irp)
{
    KIoStackLocation* location = irp ? IoGetCurrentIrpStackLocation(irp) : nullptr;
    // Without a request, a current stack location or a file object the answer is false.
    return location && location->FileObject && location->FileObject->from32BitProcess;
}

void IofCompleteRequest(KIrp* irp, int8_t)
{
    IoCompleteRequest(irp);
}

NTSTATUS KIoManager::createFile(KDeviceObject* device, const std::u16string& fileName, bool from32BitProcess,
    KFileObject** file)
{
    if (!device || !file)
        return STATUS_INVALID_PARAMETER;
    void* block = ExAllocatePoolWithTag(PoolType::NonPaged, sizeof(KFileObject), fileTag);
    if (!block)
        return STATUS_INSUFFICIENT_RESOURCES;
    // Built in a pool block, so each path that gives it up runs the destructor by hand before it
    // frees the block; FileName would otherwise leak.
    KFileObject* handle = new (block) KFileObject;
    handle->device = device;
    handle->FileName = fileName;
    handle->from32BitProcess = from32BitProcess;
    KEvent event;
    KIoStatusBlock status;
    KIrp* irp = IoBuildDeviceIoControlRequest(0, IoGetAttachedDevice(device), nullptr, 0, nullptr, 0, false,
        &event, &status);
    if (!irp) {
        handle->~KFileObject();
        ExFreePoolWithTag(block, fileTag);
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    KIoStackLocation* next = IoGetNextIrpStackLocation(irp);
    // The builder prepared a device-control request; its major function is replaced before it is
    // sent.
    next->MajorFunction = IRP_MJ_CREATE;
    next->FileObject = handle;
    const NTSTATUS result = sendAndWait(device, irp, event, status);
    if (!NT_SUCCESS(result)) {
        handle->~KFileObject();
        ExFreePoolWithTag(block, fileTag);
        return result;
    }
    *file = handle;
    return result;
}

NTSTATUS KIoManager::closeFile(KFileObject* file)
{
    if (!file)
        return STATUS_INVALID_PARAMETER;
    KEvent event;
    KIoStatusBlock status;
    NTSTATUS result = STATUS_INSUFFICIENT_RESOURCES;
    KIrp* irp = IoBuildDeviceIoControlRequest(0, IoGetAttachedDevice(file->device), nullptr, 0, nullptr, 0,
        false, &event, &status);
    if (irp) {
        KIoStackLocation* next = IoGetNextIrpStackLocation(irp);
        next->MajorFunction = IRP_MJ_CLOSE;
        next->FileObject = file;
        result = sendAndWait(file->device, irp, event, status);
    }
    // Done whatever the close returned, even when no request could be built, so the caller must
    // not use the handle after this call.
    file->~KFileObject();
    ExFreePoolWithTag(file, fileTag);
    return result;
}

NTSTATUS KIoManager::deviceControl(KFileObject* file, uint32_t code, const void* input, uint32_t inputLength,
    void* output, uint32_t outputLength, uintptr_t* information, KPendingRequest** pending)
{
    if (!file)
        return STATUS_INVALID_PARAMETER;
    void* block = ExAllocatePoolWithTag(PoolType::NonPaged, sizeof(KPendingRequest), bufferTag);
    if (!block)
        return STATUS_INSUFFICIENT_RESOURCES;
    KPendingRequest* request = new (block) KPendingRequest;
    // One buffer serves both directions, so it takes the larger length: 16 bytes in and 64 out
    // give 64. When both are zero one byte is still allocated.
    const uint32_t size = inputLength > outputLength ? inputLength : outputLength;
    request->systemBuffer = static_cast<uint8_t*>(ExAllocatePoolWithTag(PoolType::NonPaged, size ? size : 1, bufferTag));
    request->output = output;
    request->outputLength = outputLength;
    KIrp* irp = request->systemBuffer
        ? IoBuildDeviceIoControlRequest(code, IoGetAttachedDevice(file->device), request->systemBuffer, inputLength,
              request->systemBuffer, outputLength, false, &request->event, &request->status)
        : nullptr;
    if (!irp) {
        if (request->systemBuffer)
            ExFreePoolWithTag(request->systemBuffer, bufferTag);
        request->~KPendingRequest();
        ExFreePoolWithTag(block, bufferTag);
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    // Clears the whole buffer before the input goes in, so bytes past the input read as zero to
    // the driver and in the output.
    std::memset(request->systemBuffer, 0, size ? size : 1);
    if (input && inputLength)
        std::memcpy(request->systemBuffer, input, inputLength);
    IoGetNextIrpStackLocation(irp)->FileObject = file;
    const NTSTATUS sent = IoCallDriver(IoGetAttachedDevice(file->device), irp);
    // The event is checked as well: a request that has completed by now is finished below, and the
    // caller gets its final status with *pending left untouched.
    if (sent == STATUS_PENDING && pending && !request->event.isSignaled()) {
        *pending = request;
        return STATUS_PENDING;
    }
    return waitPending(request, information);
}

// Frees the request at its end, so it may be called once for each; the output buffer given to
// deviceControl must stay valid until then.
NTSTATUS KIoManager::waitPending(KPendingRequest* request, uintptr_t* information)
{
    KeWaitForSingleObject(request->event, nullptr);
    const NTSTATUS result = request->status.Status;
    uintptr_t copied = request->status.Information;
    // Copies no more than the output can hold but reports the driver's own count: Information 100
    // with room for 64 copies 64 and returns 100.
    if (copied > request->outputLength)
        copied = request->outputLength;
    if (request->output && copied)
        std::memcpy(request->output, request->systemBuffer, copied);
    if (information)
        *information = request->status.Information;
    ExFreePoolWithTag(request->systemBuffer, bufferTag);
    request->~KPendingRequest();
    ExFreePoolWithTag(request, bufferTag);
    return result;
}

bool KIoManager::interfaceRegistered(const std::u16string& symbolicLink)
{
    std::lock_guard<std::mutex> guard(interfaceLock());
    return interfaces().count(symbolicLink) != 0;
}

bool KIoManager::interfaceEnabled(const std::u16string& symbolicLink)
{
    std::lock_guard<std::mutex> guard(interfaceLock());
    auto found = interfaces().find(symbolicLink);
    return found != interfaces().end() && found->second.enabled;
}

int KIoManager::interfaceEnables(const std::u16string& symbolicLink)
{
    std::lock_guard<std::mutex> guard(interfaceLock());
    auto found = interfaces().find(symbolicLink);
    return found == interfaces().end() ? 0 : found->second.enables;
}

int KIoManager::interfaceDisables(const std::u16string& symbolicLink)
{
    std::lock_guard<std::mutex> guard(interfaceLock());
    auto found = interfaces().find(symbolicLink);
    return found == interfaces().end() ? 0 : found->second.disables;
}

void KIoManager::failRegistrations(int count)
{
    std::lock_guard<std::mutex> guard(interfaceLock());
    // Replaces what is left of an earlier count and does not add to it; zero ends the failures.
    failingRegistrations = count;
}

size_t KIoManager::openDirectories()
{
    return directories.load();
}

void KIoManager::reset()
{
    std::lock_guard<std::mutex> guard(interfaceLock());
    // The directory count is left alone, since those handles are still with their callers.
    interfaces().clear();
    failingRegistrations = 0;
}
