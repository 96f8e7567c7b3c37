#pragma once
// The I/O request packet: the record a driver hands down its device stack.
// Each driver on the way has a stack location of its own (function, minor
// function, parameters) and may set a completion routine in the location of
// the driver below it; completing the request walks the locations upwards and
// calls those routines, which may keep the packet (more processing required).
// A driver that holds a request sets a cancel routine; cancelling the request
// calls it once, and completing a request takes the routine away first.
#include "Guid.h"
#include "Irql.h"
#include "KPowerState.h"
#include "NtStatus.h"

#include <atomic>
#include <cstdint>

struct KDeviceObject;
struct KFileObject;
struct KIrp;
class KEvent;

constexpr uint8_t IRP_MJ_CREATE = 0x00;
constexpr uint8_t IRP_MJ_CLOSE = 0x02;
constexpr uint8_t IRP_MJ_DEVICE_CONTROL = 0x0E;
constexpr uint8_t IRP_MJ_INTERNAL_DEVICE_CONTROL = 0x0F;
constexpr uint8_t IRP_MJ_POWER = 0x16;
constexpr uint8_t IRP_MJ_PNP = 0x1B;

constexpr uint8_t IRP_MN_QUERY_INTERFACE = 0x08;
constexpr uint8_t IRP_MN_SET_POWER = 0x02;
constexpr uint8_t IRP_MN_QUERY_POWER = 0x03;

using IoCompletionRoutine = NTSTATUS (*)(KDeviceObject* device, KIrp* irp, void* context);
using DriverCancelRoutine = void (*)(KDeviceObject* device, KIrp* irp);

struct KIoStatusBlock
{
    NTSTATUS Status = STATUS_SUCCESS;
    uintptr_t Information = 0;
};

// The head of every interface a driver hands out through a query-interface
// request: its size and version, the context its calls take, and the two
// reference routines.
struct KInterface
{
    uint16_t Size;
    uint16_t Version;
    void* Context;
    void (*InterfaceReference)(void* context);
    void (*InterfaceDereference)(void* context);
};

// Which results make the I/O manager call a location's completion routine.
constexpr uint8_t SL_INVOKE_ON_SUCCESS = 0x40;
constexpr uint8_t SL_INVOKE_ON_ERROR = 0x80;
constexpr uint8_t SL_INVOKE_ON_CANCEL = 0x20;

struct KIoStackLocation
{
    uint8_t MajorFunction = 0;
    uint8_t MinorFunction = 0;
    uint8_t Control = 0;
    KDeviceObject* DeviceObject = nullptr;
    // The handle the request came on (create, close, device control), or null.
    KFileObject* FileObject = nullptr;
    struct
    {
        uint32_t OutputBufferLength = 0;
        uint32_t InputBufferLength = 0;
        uint32_t IoControlCode = 0;
        // Internal requests pass their records in the two arguments (a URB,
        // the port status word, the idle callback record).
        void* Argument1 = nullptr;
        void* Argument2 = nullptr;
    } DeviceIoControl;
    struct
    {
        const GUID* InterfaceType = nullptr;
        uint16_t Size = 0;
        uint16_t Version = 0;
        KInterface* Interface = nullptr;
        void* InterfaceSpecificData = nullptr;
    } QueryInterface;
    struct
    {
        DevicePowerState State = PowerDeviceUnspecified;
    } Power;
    IoCompletionRoutine CompletionRoutine = nullptr;
    void* Context = nullptr;
};

struct KIrp
{
    KIoStatusBlock IoStatus;
    std::atomic<bool> Cancel{false};
    std::atomic<DriverCancelRoutine> CancelRoutine{nullptr};
    bool PendingReturned = false;
    int8_t StackCount = 0;
    // 1-based index of the current location; StackCount + 1 before the first call.
    int8_t CurrentLocation = 0;
    // The buffer of a buffered device-control request.
    void* SystemBuffer = nullptr;
    void* UserBuffer = nullptr;
    // Four pointers the driver that holds the request may use.
    void* DriverContext[4] = {};
    // Set for requests the I/O manager built: it signals the event, fills the
    // status block and frees the request when the last location completed.
    KEvent* UserEvent = nullptr;
    KIoStatusBlock* UserIosb = nullptr;
    bool BuiltByIoManager = false;
    KIoStackLocation* Stack = nullptr;
};

// A request with stackSize locations (pool tag "Irp "); null when the pool fails.
KIrp* IoAllocateIrp(int8_t stackSize, bool chargeQuota);
void IoFreeIrp(KIrp* irp);
// Prepares a used request for a new round (status, cancel state, locations).
void IoReuseIrp(KIrp* irp, NTSTATUS status);

KIoStackLocation* IoGetCurrentIrpStackLocation(KIrp* irp);
KIoStackLocation* IoGetNextIrpStackLocation(KIrp* irp);
void IoCopyCurrentIrpStackLocationToNext(KIrp* irp);
void IoSkipCurrentIrpStackLocation(KIrp* irp);
void IoSetCompletionRoutine(KIrp* irp, IoCompletionRoutine routine, void* context, bool onSuccess, bool onError,
    bool onCancel);
void IoMarkIrpPending(KIrp* irp);

// Hands the request to the device's driver (its next location becomes current).
NTSTATUS IoCallDriver(KDeviceObject* device, KIrp* irp);
// Completes the request: walks the locations upwards and runs their completion
// routines until one keeps the request. Allowed up to dispatch level.
void IoCompleteRequest(KIrp* irp);
// Marks the request cancelled and calls its cancel routine once; true when one ran.
bool IoCancelIrp(KIrp* irp);
// Sets (or with null takes away) the cancel routine; returns the one before.
DriverCancelRoutine IoSetCancelRoutine(KIrp* irp, DriverCancelRoutine routine);

// A device-control request (internal or not) to the device, on the device's
// stack size: the I/O manager signals the event and fills the status block when
// it completes, and frees it then. Null when the pool fails.
KIrp* IoBuildDeviceIoControlRequest(uint32_t ioControlCode, KDeviceObject* device, void* inputBuffer,
    uint32_t inputLength, void* outputBuffer, uint32_t outputLength, bool internal, KEvent* event,
    KIoStatusBlock* ioStatus);
