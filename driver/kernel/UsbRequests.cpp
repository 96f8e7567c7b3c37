/*
 * Builds two kinds of URB and searches configuration descriptors for the driver. The interface
 * search runs on top of the general descriptor walk, and the interfaces it finds can go into the
 * list from which the select-configuration URB is built. The functions keep no state; descriptors
 * stay in the caller's buffer, and results point into it.
 */
#include "UsbRequests.h"

#include "KernelPool.h"

#include <cstring>

void UsbBuildGetDescriptorRequest(URB* urb, uint16_t length, uint8_t descriptorType, uint8_t index,
    uint16_t languageId, void* transferBuffer, uint32_t transferBufferLength)
{
    // Must come before the fields are set. It clears length bytes, so the caller's URB must be at
    // least that long, and the link and MDL pointers end up null.
    std::memset(urb, 0, length);
    URB_CONTROL_DESCRIPTOR_REQUEST& request = urb->UrbControlDescriptorRequest;
    request.Hdr.Length = length;
    request.Hdr.Function = URB_FUNCTION_GET_DESCRIPTOR_FROM_DEVICE;
    request.DescriptorType = descriptorType;
    request.Index = index;
    request.LanguageId = languageId;
    request.TransferBuffer = transferBuffer;
    request.TransferBufferLength = transferBufferLength;
}

// The descriptor at the start position is tested too, so a caller going on after a match must pass
// the address behind it. Null means either no match or a malformed length.
USB_COMMON_DESCRIPTOR* UsbParseDescriptors(void* configuration, uint32_t totalLength, void* startPosition,
    uint8_t descriptorType)
{
    auto* const begin = static_cast<uint8_t*>(configuration);
    auto* const end = begin + totalLength;
    auto* at = static_cast<uint8_t*>(startPosition);
    if (at < begin)
        return nullptr;
    // Every step needs the two head bytes and a length that stays inside.
    while (at + sizeof(USB_COMMON_DESCRIPTOR) <= end) {
        auto* descriptor = reinterpret_cast<USB_COMMON_DESCRIPTOR*>(at);
        // A length of 0 or 1 would stall the walk or misalign it; one of 9 with 7 bytes left would
        // run past the end.
        if (descriptor->bLength < sizeof(USB_COMMON_DESCRIPTOR) || descriptor->bLength > end - at)
            return nullptr;
        if (descriptor->bDescriptorType == descriptorType)
            return descriptor;
        at += descriptor->bLength;
    }
    return nullptr;
}

USB_INTERFACE_DESCRIPTOR* UsbParseConfigurationDescriptorEx(USB_CONFIGURATION_DESCRIPTOR* configuration,
    void* startPosition, int interfaceNumber, int alternateSetting, int interfaceClass, int interfaceSubClass,
    int interfaceProtocol)
{
    if (!configuration)
        return nullptr;
    // The device's own figure, so the buffer must hold the whole configuration and not just its
    // 9-byte head.
    const uint32_t total = configuration->wTotalLength;
    auto* const end = reinterpret_cast<uint8_t*>(configuration) + total;
    void* at = startPosition ? startPosition : configuration;
    while (auto* common = UsbParseDescriptors(configuration, total, at, USB_INTERFACE_DESCRIPTOR_TYPE)) {
        auto* const next = reinterpret_cast<uint8_t*>(common) + common->bLength;
        // An interface descriptor too short for the fields read below is passed over, and the
        // search goes on.
        if (common->bLength >= sizeof(USB_INTERFACE_DESCRIPTOR)) {
            auto* descriptor = reinterpret_cast<USB_INTERFACE_DESCRIPTOR*>(common);
            if ((interfaceNumber < 0 || descriptor->bInterfaceNumber == interfaceNumber)
                && (alternateSetting < 0 || descriptor->bAlternateSetting == alternateSetting)
                && (interfaceClass < 0 || descriptor->bInterfaceClass == interfaceClass)
                && (interfaceSubClass < 0 || descriptor->bInterfaceSubClass == interfaceSubClass)
                && (interfaceProtocol < 0 || descriptor->bInterfaceProtocol == interfaceProtocol))
                return descriptor;
        }
        if (next >= end)
            break;
        at = next;
    }
    return nullptr;
}

// Works in two passes over the list: the first checks the descriptors and adds up the size, the
// second fills the records.
URB* UsbCreateConfigurationRequest(USB_CONFIGURATION_DESCRIPTOR* configuration, USBD_INTERFACE_LIST_ENTRY* list,
    uint32_t poolTag)
{
    if (!configuration || !list)
        return nullptr;
    auto* const base = reinterpret_cast<uint8_t*>(configuration);
    // Counts up to the first record only, as the loop adds each record in full. On a 64-bit
    // system, interfaces with 0 and 2 endpoints give 40 + 24 + 72 = 136.
    size_t size = offsetof(URB_SELECT_CONFIGURATION, Interface);
    for (USBD_INTERFACE_LIST_ENTRY* entry = list; entry->InterfaceDescriptor; ++entry) {
        auto* at = reinterpret_cast<uint8_t*>(entry->InterfaceDescriptor);
        if (at < base || at + sizeof(USB_INTERFACE_DESCRIPTOR) > base + configuration->wTotalLength)
            return nullptr;
        size += UsbdInterfaceSize(entry->InterfaceDescriptor->bNumEndpoints);
    }
    // The header's Length has 16 bits and would be cut off beyond this.
    if (size > 0xFFFF)
        return nullptr;
    // Room for a whole record after the last one keeps every read of a head in the block.
    const size_t block = (size > sizeof(URB) ? size : sizeof(URB)) + sizeof(USBD_INTERFACE_INFORMATION);
    auto* urb = static_cast<URB*>(ExAllocatePoolWithTag(PoolType::NonPaged, block, poolTag));
    if (!urb)
        return nullptr;
    std::memset(urb, 0, block);
    // The length in use, not the larger size of the allocated block.
    urb->UrbSelectConfiguration.Hdr.Length = static_cast<uint16_t>(size);
    urb->UrbSelectConfiguration.Hdr.Function = URB_FUNCTION_SELECT_CONFIGURATION;
    urb->UrbSelectConfiguration.ConfigurationDescriptor = configuration;
    auto* info = &urb->UrbSelectConfiguration.Interface;
    for (USBD_INTERFACE_LIST_ENTRY* entry = list; entry->InterfaceDescriptor; ++entry) {
        const USB_INTERFACE_DESCRIPTOR* descriptor = entry->InterfaceDescriptor;
        info->Length = static_cast<uint16_t>(UsbdInterfaceSize(descriptor->bNumEndpoints));
        info->InterfaceNumber = descriptor->bInterfaceNumber;
        info->AlternateSetting = descriptor->bAlternateSetting;
        info->NumberOfPipes = descriptor->bNumEndpoints;
        for (uint32_t pipe = 0; pipe < info->NumberOfPipes; ++pipe)
            UsbdInterfacePipe(info, pipe)->MaximumTransferSize = USBD_DEFAULT_MAXIMUM_TRANSFER_SIZE;
        // Points into the URB, so it is valid only until the caller frees that block.
        entry->Interface = info;
        // Records differ in size with their pipes, so the step is the record's own Length, not the
        // size of the type.
        info = reinterpret_cast<USBD_INTERFACE_INFORMATION*>(reinterpret_cast<uint8_t*>(info) + info->Length);
    }
    return urb;
}
