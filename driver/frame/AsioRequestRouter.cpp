#include "AsioRequestRouter.h"

#include "DriverPool.h"
#include "KIoManager.h"

#include <cstring>

NTSTATUS AsioRequestRouter::route(IAsioPrivate* asio, KIrp* irp, KFileObject* file)
{
    KIoStackLocation* location = IoGetCurrentIrpStackLocation(irp);
    const uint32_t code = location->DeviceIoControl.IoControlCode;
    const uint32_t in = location->DeviceIoControl.InputBufferLength;
    const uint32_t out = location->DeviceIoControl.OutputBufferLength;
    void* buffer = irp->SystemBuffer;
    const bool from32Bit = IoIs32bitProcess(irp);
    uintptr_t& information = irp->IoStatus.Information;
    information = 0;
    uint32_t value = 0;
    if (in >= 4 && buffer)
        std::memcpy(&value, buffer, sizeof(value));
    // The event handle: exactly 4 bytes (widened) from a 32-bit caller, 8 from a 64-bit one.
    uint64_t handle = 0;
    const bool handleFits = buffer && (from32Bit ? in == 4 : in == 8);
    if (handleFits) {
        if (from32Bit) {
            uint32_t narrow = 0;
            std::memcpy(&narrow, buffer, 4);
            handle = narrow;
        } else {
            std::memcpy(&handle, buffer, 8);
        }
    }
    const auto reported = [](NTSTATUS status) { return NT_SUCCESS(status) || status == STATUS_BUFFER_OVERFLOW; };
    NTSTATUS status = STATUS_SUCCESS;
    uint32_t length = out;
    switch (code) {
    case 0x1D6000:
        status = asio->GetDriverName(file, buffer, &length);
        if (reported(status))
            information = length;
        break;
    case 0x1D6004:
        status = asio->GetChannels(file, buffer, out);
        if (NT_SUCCESS(status))
            information = out;
        break;
    case 0x1D600C:
        status = asio->GetSampleTypes(file, buffer, &length);
        if (reported(status))
            information = length;
        break;
    case 0x1D6010:
        status = asio->GetLatencies(file, buffer, &length);
        if (reported(status))
            information = length;
        break;
    case 0x1D6018:
        if (out == 0) {
            status = STATUS_BUFFER_OVERFLOW;
            information = 4;
        } else if (out < 4) {
            status = STATUS_BUFFER_TOO_SMALL;
        } else {
            status = asio->IsOwned(file, buffer);
            if (NT_SUCCESS(status))
                information = 4;
        }
        break;
    case 0x1D6024:
        if (out >= 8) {
            status = asio->GetBufferFrames(file, buffer);
            if (reported(status))
                information = out;
        }
        break;
    case 0x1D6028:
        if (out >= 4) {
            status = asio->GetSampleRate(file, buffer);
            if (reported(status))
                information = out;
        }
        break;
    case 0x1D6034:
        if (out >= 16) {
            status = asio->GetBufferSizes(file, buffer);
            if (NT_SUCCESS(status))
                information = out;
        }
        break;
    case 0x1D6058:
        if (out >= 4) {
            status = asio->GetMode(file, buffer);
            if (reported(status))
                information = 4;
        }
        break;
    case 0x1DA014:
        if (handleFits)
            status = asio->SetChangeEvent(file, &handle);
        break;
    case 0x1DA01C:
        if (in >= 4)
            status = asio->SetSampleType(file, value);
        break;
    case 0x1DA020:
        if (in >= 4) {
            status = asio->SetLatency(file, value);
            if (NT_SUCCESS(status) && out >= 8) {
                status = asio->GetBufferFrames(file, buffer);
                if (NT_SUCCESS(status))
                    information = out;
            }
        }
        break;
    case 0x1DA02C:
        if (in >= 4)
            status = asio->CanSampleRate(file, buffer);
        break;
    case 0x1DA030:
        if (in >= 4)
            status = asio->SetSampleRate(file, buffer);
        break;
    case 0x1DA03C:
        status = asio->UnmapBuffers(file);
        break;
    case 0x1DA040:
        if (handleFits)
            status = asio->Start(file, &handle);
        break;
    case 0x1DA044:
        if (in == 0)
            status = asio->Stop(file, irp);
        break;
    case 0x1DA04C:
        if (in == 0)
            status = asio->ClearChangeEvent(file);
        break;
    case 0x1DA050:
        if (in >= 4) {
            asio->CanMode(file, buffer);
            status = asio->SetMode(file, buffer);
        }
        break;
    case 0x1DA054:
        if (in >= 4)
            status = asio->SetMode(file, buffer);
        break;
    case 0x1DE008:
        status = asio->GetChannelInfo(file, buffer, out);
        if (NT_SUCCESS(status))
            information = out;
        break;
    case 0x1DE038: {
        if (in == 0 || !buffer)
            break;
        if (!from32Bit) {
            status = asio->MapBuffers(file, buffer, in, buffer, &length);
            if (NT_SUCCESS(status))
                information = length < out ? length : out;
            break;
        }
        // A 32-bit caller gets the low halves of the 64-bit entries.
        const uint32_t wide = 2 * out;
        uint8_t* temporary = static_cast<uint8_t*>(DriverPool::allocateZeroed(PoolType::Paged, wide ? wide : 1, mapTag()));
        if (!temporary) {
            status = STATUS_INSUFFICIENT_RESOURCES;
            break;
        }
        length = wide;
        status = asio->MapBuffers(file, buffer, in, temporary, &length);
        if (NT_SUCCESS(status)) {
            if (length > wide)
                length = wide;
            const uint32_t entries = length / 8;
            for (uint32_t i = 0; i < entries; ++i)
                std::memcpy(static_cast<uint8_t*>(buffer) + 4 * i, temporary + 8 * i, 4);
            information = length / 2;
        }
        ExFreePoolWithTag(temporary, mapTag());
        break;
    }
    default:
        status = STATUS_INVALID_DEVICE_REQUEST;
        break;
    }
    return status;
}
