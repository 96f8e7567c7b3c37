#pragma once
// The I/O manager's side of a driver: its driver object with the add-device
// routine and one dispatch routine per major function, device interfaces
// (registered on a physical device under a reference string, enabled and
// disabled by their link name), the driver's image directory, and handles
// (file objects with a name and the caller's word size) with the create,
// close and buffered device-control requests an application sends on them.
#include "KDeviceObject.h"
#include "KIrp.h"

#include <cstdint>
#include <string>

constexpr uint8_t IRP_MJ_MAXIMUM_FUNCTION = 0x1B;
constexpr uint8_t IRP_MN_START_DEVICE = 0x00;
constexpr uint8_t IRP_MN_REMOVE_DEVICE = 0x02;
constexpr uint8_t IRP_MN_STOP_DEVICE = 0x04;
constexpr uint8_t IRP_MN_SURPRISE_REMOVAL = 0x17;

using KDriverDispatch = NTSTATUS (*)(KDeviceObject* device, KIrp* irp);
using KAddDevice = NTSTATUS (*)(KDriverObject* driver, KDeviceObject* physicalDevice);

struct KDriverObject
{
    KAddDevice AddDevice = nullptr;
    KDriverDispatch MajorFunction[IRP_MJ_MAXIMUM_FUNCTION + 1] = {};
    std::u16string registryPath;
};

// A handle opened on a device: the name after the device's (for example
// "\SVASIOPrivateInterface"), the word size of the process that opened it.
struct KFileObject
{
    KDeviceObject* device = nullptr;
    std::u16string FileName;
    bool from32BitProcess = false;
    // The driver's own per-handle record.
    void* FsContext = nullptr;
};

struct KDirectoryObject;
using KDirectoryHandle = KDirectoryObject*;

// Registers an interface of the class on the physical device; the link name
// names it from then on. STATUS_INVALID_PARAMETER without a device or link.
NTSTATUS IoRegisterDeviceInterface(KDeviceObject* physicalDevice, const GUID& interfaceClass,
    const char16_t* referenceString, std::u16string* symbolicLink);
// Enables or disables a registered interface; STATUS_OBJECT_NAME_NOT_FOUND
// for a link nobody registered.
NTSTATUS IoSetDeviceInterfaceState(const std::u16string& symbolicLink, bool enable);
// Opens the directory of the driver's image; ZwClose gives the handle back.
NTSTATUS IoGetDriverDirectory(KDriverObject* driver, KDirectoryHandle* handle);
NTSTATUS ZwClose(KDirectoryHandle handle);
// Whether the request comes from a 32-bit process (the handle's process).
bool IoIs32bitProcess(KIrp* irp);
// Completes a request the driver finished (the I/O manager's routine for it).
void IofCompleteRequest(KIrp* irp, int8_t priorityBoost);

// A device-control request the driver left pending; finished by IoWaitPending.
struct KPendingRequest;

class KIoManager
{
public:
    // Opens a handle on the top of device's stack: the create request with the
    // name; the status of the create. The handle is freed when the create fails.
    static NTSTATUS createFile(KDeviceObject* device, const std::u16string& fileName, bool from32BitProcess,
        KFileObject** file);
    // Sends the close request and frees the handle; the close's status.
    static NTSTATUS closeFile(KFileObject* file);
    // A buffered device-control request on the handle: the input is copied into
    // the system buffer, and Information bytes of it back into output. When
    // pending is given and the driver keeps the request, STATUS_PENDING and the
    // request to wait for; without it the call waits itself.
    static NTSTATUS deviceControl(KFileObject* file, uint32_t code, const void* input, uint32_t inputLength,
        void* output, uint32_t outputLength, uintptr_t* information, KPendingRequest** pending = nullptr);
    // Waits for a pending request and finishes it as deviceControl does.
    static NTSTATUS waitPending(KPendingRequest* pending, uintptr_t* information);

    // The interfaces registered so far: registered, and enabled now.
    static bool interfaceRegistered(const std::u16string& symbolicLink);
    static bool interfaceEnabled(const std::u16string& symbolicLink);
    // How often an interface went from disabled to enabled and back.
    static int interfaceEnables(const std::u16string& symbolicLink);
    static int interfaceDisables(const std::u16string& symbolicLink);
    // The next n registrations fail with STATUS_UNSUCCESSFUL.
    static void failRegistrations(int count);
    static size_t openDirectories();
    // Forgets every interface (a new machine).
    static void reset();
};
