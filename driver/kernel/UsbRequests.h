#pragma once
// What the USB stack below the driver speaks: the standard descriptors, the
// internal device-control codes sent to the bus, the USB request blocks (URBs)
// that travel in IOCTL_INTERNAL_USB_SUBMIT_URB, the interface and pipe records
// a configuration selection fills in, and the bus's direct-call interface.
// Walks over descriptors are bounded by the lengths the device gave.
#include "Guid.h"
#include "KIrp.h"
#include "NtStatus.h"

#include <cstddef>
#include <cstdint>

// Internal device-control codes of the USB bus.
constexpr uint32_t IOCTL_INTERNAL_USB_SUBMIT_URB = 0x00220003;
constexpr uint32_t IOCTL_INTERNAL_USB_RESET_PORT = 0x00220007;
constexpr uint32_t IOCTL_INTERNAL_USB_GET_PORT_STATUS = 0x00220013;
constexpr uint32_t IOCTL_INTERNAL_USB_CYCLE_PORT = 0x0022001F;
constexpr uint32_t IOCTL_INTERNAL_USB_SUBMIT_IDLE_NOTIFICATION = 0x00220027;

// The port status word of IOCTL_INTERNAL_USB_GET_PORT_STATUS.
constexpr uint32_t USBD_PORT_ENABLED = 0x1;
constexpr uint32_t USBD_PORT_CONNECTED = 0x2;

// Descriptor types.
constexpr uint8_t USB_DEVICE_DESCRIPTOR_TYPE = 0x01;
constexpr uint8_t USB_CONFIGURATION_DESCRIPTOR_TYPE = 0x02;
constexpr uint8_t USB_STRING_DESCRIPTOR_TYPE = 0x03;
constexpr uint8_t USB_INTERFACE_DESCRIPTOR_TYPE = 0x04;
constexpr uint8_t USB_ENDPOINT_DESCRIPTOR_TYPE = 0x05;
constexpr uint8_t USB_INTERFACE_ASSOCIATION_DESCRIPTOR_TYPE = 0x0B;

// URB function codes.
constexpr uint16_t URB_FUNCTION_SELECT_CONFIGURATION = 0x0000;
constexpr uint16_t URB_FUNCTION_SELECT_INTERFACE = 0x0001;
constexpr uint16_t URB_FUNCTION_ABORT_PIPE = 0x0002;
constexpr uint16_t URB_FUNCTION_GET_CURRENT_FRAME_NUMBER = 0x0007;
constexpr uint16_t URB_FUNCTION_BULK_OR_INTERRUPT_TRANSFER = 0x0009;
constexpr uint16_t URB_FUNCTION_ISOCH_TRANSFER = 0x000A;
constexpr uint16_t URB_FUNCTION_GET_DESCRIPTOR_FROM_DEVICE = 0x000B;
constexpr uint16_t URB_FUNCTION_VENDOR_DEVICE = 0x0017;
constexpr uint16_t URB_FUNCTION_VENDOR_INTERFACE = 0x0018;
constexpr uint16_t URB_FUNCTION_VENDOR_ENDPOINT = 0x0019;
constexpr uint16_t URB_FUNCTION_CLASS_DEVICE = 0x001A;
constexpr uint16_t URB_FUNCTION_CLASS_INTERFACE = 0x001B;
constexpr uint16_t URB_FUNCTION_CLASS_ENDPOINT = 0x001C;
constexpr uint16_t URB_FUNCTION_SYNC_RESET_PIPE_AND_CLEAR_STALL = 0x001E;
constexpr uint16_t URB_FUNCTION_CLASS_OTHER = 0x001F;
constexpr uint16_t URB_FUNCTION_VENDOR_OTHER = 0x0020;

// Transfer flags.
constexpr uint32_t USBD_TRANSFER_DIRECTION_OUT = 0x0;
constexpr uint32_t USBD_TRANSFER_DIRECTION_IN = 0x1;
constexpr uint32_t USBD_SHORT_TRANSFER_OK = 0x2;
constexpr uint32_t USBD_START_ISO_TRANSFER_ASAP = 0x4;

// The bus's own status of a URB (the request's status is an NTSTATUS).
using USBD_STATUS = int32_t;
constexpr USBD_STATUS USBD_STATUS_SUCCESS = 0;
constexpr USBD_STATUS USBD_STATUS_PENDING = 0x40000000;
constexpr USBD_STATUS USBD_STATUS_STALL_PID = static_cast<USBD_STATUS>(0xC0000004u);
constexpr USBD_STATUS USBD_STATUS_DEV_NOT_RESPONDING = static_cast<USBD_STATUS>(0xC0000005u);
constexpr USBD_STATUS USBD_STATUS_INVALID_URB_FUNCTION = static_cast<USBD_STATUS>(0x80000200u);
constexpr USBD_STATUS USBD_STATUS_INVALID_PARAMETER = static_cast<USBD_STATUS>(0x80000300u);
constexpr USBD_STATUS USBD_STATUS_INVALID_PIPE_HANDLE = static_cast<USBD_STATUS>(0x80000600u);
constexpr USBD_STATUS USBD_STATUS_DEVICE_GONE = static_cast<USBD_STATUS>(0xC0007000u);
constexpr USBD_STATUS USBD_STATUS_CANCELED = static_cast<USBD_STATUS>(0xC0010000u);
// An isochronous transfer asked for a frame that has passed.
constexpr USBD_STATUS USBD_STATUS_BAD_START_FRAME = static_cast<USBD_STATUS>(0xC0000A00u);
// A packet the host controller did not move in its frame.
constexpr USBD_STATUS USBD_STATUS_ISO_NOT_ACCESSED_BY_HW = static_cast<USBD_STATUS>(0xC0020000u);
// The endpoint is halted until its pipe is reset or its interface selected again.
constexpr USBD_STATUS USBD_STATUS_ENDPOINT_HALTED = static_cast<USBD_STATUS>(0xC0000030u);

enum USBD_PIPE_TYPE : uint32_t {
    UsbdPipeTypeControl = 0,
    UsbdPipeTypeIsochronous = 1,
    UsbdPipeTypeBulk = 2,
    UsbdPipeTypeInterrupt = 3,
};

constexpr uint32_t USBD_DEFAULT_MAXIMUM_TRANSFER_SIZE = 0x1000;

#pragma pack(push, 1)
struct USB_COMMON_DESCRIPTOR
{
    uint8_t bLength;
    uint8_t bDescriptorType;
};

struct USB_DEVICE_DESCRIPTOR
{
    uint8_t bLength;
    uint8_t bDescriptorType;
    uint16_t bcdUSB;
    uint8_t bDeviceClass;
    uint8_t bDeviceSubClass;
    uint8_t bDeviceProtocol;
    uint8_t bMaxPacketSize0;
    uint16_t idVendor;
    uint16_t idProduct;
    uint16_t bcdDevice;
    uint8_t iManufacturer;
    uint8_t iProduct;
    uint8_t iSerialNumber;
    uint8_t bNumConfigurations;
};

struct USB_CONFIGURATION_DESCRIPTOR
{
    uint8_t bLength;
    uint8_t bDescriptorType;
    uint16_t wTotalLength;
    uint8_t bNumInterfaces;
    uint8_t bConfigurationValue;
    uint8_t iConfiguration;
    uint8_t bmAttributes;
    uint8_t MaxPower;
};

struct USB_INTERFACE_DESCRIPTOR
{
    uint8_t bLength;
    uint8_t bDescriptorType;
    uint8_t bInterfaceNumber;
    uint8_t bAlternateSetting;
    uint8_t bNumEndpoints;
    uint8_t bInterfaceClass;
    uint8_t bInterfaceSubClass;
    uint8_t bInterfaceProtocol;
    uint8_t iInterface;
};

struct USB_ENDPOINT_DESCRIPTOR
{
    uint8_t bLength;
    uint8_t bDescriptorType;
    uint8_t bEndpointAddress;
    uint8_t bmAttributes;
    uint16_t wMaxPacketSize;
    uint8_t bInterval;
};

struct USB_STRING_DESCRIPTOR
{
    uint8_t bLength;
    uint8_t bDescriptorType;
    char16_t bString[1];
};
#pragma pack(pop)

static_assert(sizeof(USB_DEVICE_DESCRIPTOR) == 18, "device descriptor layout");
static_assert(sizeof(USB_CONFIGURATION_DESCRIPTOR) == 9, "configuration descriptor layout");
static_assert(sizeof(USB_INTERFACE_DESCRIPTOR) == 9, "interface descriptor layout");
static_assert(sizeof(USB_ENDPOINT_DESCRIPTOR) == 7, "endpoint descriptor layout");

struct USBD_PIPE_INFORMATION
{
    uint16_t MaximumPacketSize;
    uint8_t EndpointAddress;
    uint8_t Interval;
    USBD_PIPE_TYPE PipeType;
    void* PipeHandle;
    uint32_t MaximumTransferSize;
    uint32_t PipeFlags;
};

// One interface of a configuration or interface selection: its own Length
// covers NumberOfPipes pipe records after the head (UsbdInterfacePipe).
struct USBD_INTERFACE_INFORMATION
{
    uint16_t Length;
    uint8_t InterfaceNumber;
    uint8_t AlternateSetting;
    uint8_t Class;
    uint8_t SubClass;
    uint8_t Protocol;
    uint8_t Reserved;
    void* InterfaceHandle;
    uint32_t NumberOfPipes;
    USBD_PIPE_INFORMATION Pipes[1];
};

constexpr size_t UsbdInterfaceSize(uint32_t pipes)
{
    return offsetof(USBD_INTERFACE_INFORMATION, Pipes) + static_cast<size_t>(pipes) * sizeof(USBD_PIPE_INFORMATION);
}

inline USBD_PIPE_INFORMATION* UsbdInterfacePipe(USBD_INTERFACE_INFORMATION* info, uint32_t index)
{
    return reinterpret_cast<USBD_PIPE_INFORMATION*>(reinterpret_cast<char*>(info) + UsbdInterfaceSize(index));
}

struct URB_HEADER
{
    uint16_t Length;
    uint16_t Function;
    USBD_STATUS Status;
    void* UsbdDeviceHandle;
    uint32_t UsbdFlags;
};

// Room the host controller keeps in a transfer URB.
struct URB_HCD_AREA
{
    void* Reserved8[8];
};

struct KUrb;
using URB = KUrb;

struct URB_SELECT_CONFIGURATION
{
    URB_HEADER Hdr;
    USB_CONFIGURATION_DESCRIPTOR* ConfigurationDescriptor; // null selects no configuration
    void* ConfigurationHandle;
    USBD_INTERFACE_INFORMATION Interface; // the first of the configuration's interfaces, the others follow
};

struct URB_SELECT_INTERFACE
{
    URB_HEADER Hdr;
    void* ConfigurationHandle;
    USBD_INTERFACE_INFORMATION Interface;
};

struct URB_PIPE_REQUEST
{
    URB_HEADER Hdr;
    void* PipeHandle;
    uint32_t Reserved;
};

struct URB_GET_CURRENT_FRAME_NUMBER
{
    URB_HEADER Hdr;
    uint32_t FrameNumber;
};

struct URB_CONTROL_DESCRIPTOR_REQUEST
{
    URB_HEADER Hdr;
    void* Reserved;
    uint32_t Reserved0;
    uint32_t TransferBufferLength;
    void* TransferBuffer;
    void* TransferBufferMDL;
    URB* UrbLink;
    URB_HCD_AREA hca;
    uint16_t Reserved1;
    uint8_t Index;
    uint8_t DescriptorType;
    uint16_t LanguageId;
    uint16_t Reserved2;
};

struct URB_CONTROL_VENDOR_OR_CLASS_REQUEST
{
    URB_HEADER Hdr;
    void* Reserved;
    uint32_t TransferFlags;
    uint32_t TransferBufferLength;
    void* TransferBuffer;
    void* TransferBufferMDL;
    URB* UrbLink;
    URB_HCD_AREA hca;
    uint8_t RequestTypeReservedBits;
    uint8_t Request;
    uint16_t Value;
    uint16_t Index;
    uint16_t Reserved1;
};

struct URB_BULK_OR_INTERRUPT_TRANSFER
{
    URB_HEADER Hdr;
    void* PipeHandle;
    uint32_t TransferFlags;
    uint32_t TransferBufferLength;
    void* TransferBuffer;
    void* TransferBufferMDL;
    URB* UrbLink;
    URB_HCD_AREA hca;
};

// One packet of an isochronous transfer: where it lies in the transfer
// buffer, and (on completion) the bytes that moved and the packet's own status.
struct USBD_ISO_PACKET_DESCRIPTOR
{
    uint32_t Offset;
    uint32_t Length;
    USBD_STATUS Status;
};

// An isochronous transfer: NumberOfPackets packets from StartFrame on (or as
// soon as possible with USBD_START_ISO_TRANSFER_ASAP). Its size grows with the
// packet count (GET_ISO_URB_SIZE).
struct URB_ISOCH_TRANSFER
{
    URB_HEADER Hdr;
    void* PipeHandle;
    uint32_t TransferFlags;
    uint32_t TransferBufferLength;
    void* TransferBuffer;
    void* TransferBufferMDL;
    URB* UrbLink;
    URB_HCD_AREA hca;
    uint32_t StartFrame;
    uint32_t NumberOfPackets;
    uint32_t ErrorCount;
    USBD_ISO_PACKET_DESCRIPTOR IsoPacket[1];
};

constexpr size_t GET_ISO_URB_SIZE(uint32_t packets)
{
    return offsetof(URB_ISOCH_TRANSFER, IsoPacket) + static_cast<size_t>(packets) * sizeof(USBD_ISO_PACKET_DESCRIPTOR);
}
#if UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu
static_assert(GET_ISO_URB_SIZE(11) == 152 + 12 * 10, "an isochronous URB of n + 1 packets is 152 + 12 n bytes");
#endif

// The size of an interface selection for that many pipes.
constexpr size_t GET_SELECT_INTERFACE_REQUEST_SIZE(uint32_t pipes)
{
    return offsetof(URB_SELECT_INTERFACE, Interface) + UsbdInterfaceSize(pipes < 1 ? 1 : pipes);
}

// A USB request block: the head every kind shares, then the kind's fields.
struct KUrb
{
    union
    {
        URB_HEADER UrbHeader;
        URB_SELECT_INTERFACE UrbSelectInterface;
        URB_SELECT_CONFIGURATION UrbSelectConfiguration;
        URB_PIPE_REQUEST UrbPipeRequest;
        URB_GET_CURRENT_FRAME_NUMBER UrbGetCurrentFrameNumber;
        URB_CONTROL_DESCRIPTOR_REQUEST UrbControlDescriptorRequest;
        URB_CONTROL_VENDOR_OR_CLASS_REQUEST UrbControlVendorClassRequest;
        URB_BULK_OR_INTERRUPT_TRANSFER UrbBulkOrInterruptTransfer;
        URB_ISOCH_TRANSFER UrbIsochronousTransfer;
    };
};

#if UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu
static_assert(sizeof(URB_CONTROL_VENDOR_OR_CLASS_REQUEST) == 136, "a class or vendor request is 136 bytes");
#endif

// The record of IOCTL_INTERNAL_USB_SUBMIT_IDLE_NOTIFICATION: the bus calls
// the routine when the device may be put to sleep.
struct USB_IDLE_CALLBACK_INFO
{
    void (*IdleCallback)(void* context);
    void* IdleContext;
};

// The bus's direct-call interface, answered to a query-interface request for
// USB_BUS_INTERFACE_USBDI_GUID (version 1: 72 bytes).
struct USBD_VERSION_INFORMATION
{
    uint32_t USBDI_Version;
    uint32_t Supported_USB_Version;
};

struct USB_BUS_INTERFACE_USBDI_V1
{
    KInterface Head;
    void (*GetUSBDIVersion)(void* context, USBD_VERSION_INFORMATION* version, uint32_t* hcdCapabilities);
    NTSTATUS (*QueryBusTime)(void* context, uint32_t* currentUsbFrame);
    NTSTATUS (*SubmitIsoOutUrb)(void* context, URB* urb);
    NTSTATUS (*QueryBusInformation)(void* context, uint32_t level, void* buffer, uint32_t* bufferLength,
        uint32_t* actualLength);
    bool (*IsDeviceHighSpeed)(void* context);
};
constexpr uint16_t USB_BUSIF_USBDI_VERSION_1 = 1;
#if UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu
static_assert(sizeof(USB_BUS_INTERFACE_USBDI_V1) == 72, "the bus interface of version 1 is 72 bytes");
#endif

constexpr GUID USB_BUS_INTERFACE_USBDI_GUID = MakeGuid("B1A96A13-3DE0-4574-9B01-C08FEAB318D6");

// An interface to select: its descriptor in, its information record (inside
// the configuration request) out.
struct USBD_INTERFACE_LIST_ENTRY
{
    USB_INTERFACE_DESCRIPTOR* InterfaceDescriptor;
    USBD_INTERFACE_INFORMATION* Interface;
};

// The get-descriptor request (index, language) into the buffer.
void UsbBuildGetDescriptorRequest(URB* urb, uint16_t length, uint8_t descriptorType, uint8_t index,
    uint16_t languageId, void* transferBuffer, uint32_t transferBufferLength);
// The first interface descriptor at or after start whose fields match (-1:
// any), within the configuration's wTotalLength; null when none.
USB_INTERFACE_DESCRIPTOR* UsbParseConfigurationDescriptorEx(USB_CONFIGURATION_DESCRIPTOR* configuration,
    void* startPosition, int interfaceNumber, int alternateSetting, int interfaceClass, int interfaceSubClass,
    int interfaceProtocol);
// The next descriptor of the type at or after start, within totalLength bytes
// of the configuration; null when none.
USB_COMMON_DESCRIPTOR* UsbParseDescriptors(void* configuration, uint32_t totalLength, void* startPosition,
    uint8_t descriptorType);
// A select-configuration URB for the interfaces of the list (ended by a null
// descriptor), zero-filled from non-paged pool with the tag; each list entry
// gets its information record inside the URB. Null when the pool fails or a
// descriptor does not fit the configuration.
URB* UsbCreateConfigurationRequest(USB_CONFIGURATION_DESCRIPTOR* configuration, USBD_INTERFACE_LIST_ENTRY* list,
    uint32_t poolTag);
