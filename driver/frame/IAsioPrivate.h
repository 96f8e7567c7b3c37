#pragma once
// The adapter's private ASIO interface, which CUSBDev implements.
#include "DriverRecords.h"

struct KFileObject;

// The private ASIO interface of the adapter. Every operation takes the handle
// (file object) the request came on first; a handle the adapter does not know
// gives STATUS_INVALID_PARAMETER, which is all an adapter answers until the
// ASIO streaming brings the operations. "length" in/out: the buffer's size in,
// the bytes written out. An event handle is 64 bits wide for every caller.
class IAsioPrivate : public IUnknown
{
public:
    virtual NTSTATUS Open(KFileObject*) { return STATUS_UNSUCCESSFUL; }
    virtual NTSTATUS Close(KFileObject*) { return STATUS_UNSUCCESSFUL; }
    virtual NTSTATUS GetDriverName(KFileObject*, void*, uint32_t*) { return STATUS_INVALID_PARAMETER; }
    virtual NTSTATUS GetChannels(KFileObject*, void*, uint32_t) { return STATUS_INVALID_PARAMETER; }
    virtual NTSTATUS GetChannelInfo(KFileObject*, void*, uint32_t) { return STATUS_INVALID_PARAMETER; }
    virtual NTSTATUS SetChangeEvent(KFileObject*, const uint64_t*) { return STATUS_INVALID_PARAMETER; }
    virtual NTSTATUS ClearChangeEvent(KFileObject*) { return STATUS_INVALID_PARAMETER; }
    // Writes whether the handle owns the device's ASIO streaming (4 bytes).
    virtual NTSTATUS IsOwned(KFileObject*, void*) { return STATUS_INVALID_PARAMETER; }
    virtual NTSTATUS GetSampleTypes(KFileObject*, void*, uint32_t*) { return STATUS_INVALID_PARAMETER; }
    virtual NTSTATUS GetLatencies(KFileObject*, void*, uint32_t*) { return STATUS_INVALID_PARAMETER; }
    virtual NTSTATUS SetSampleType(KFileObject*, uint32_t) { return STATUS_INVALID_PARAMETER; }
    virtual NTSTATUS SetLatency(KFileObject*, uint32_t) { return STATUS_INVALID_PARAMETER; }
    virtual NTSTATUS GetBufferFrames(KFileObject*, void*) { return STATUS_INVALID_PARAMETER; }
    virtual NTSTATUS GetSampleRate(KFileObject*, void*) { return STATUS_INVALID_PARAMETER; }
    virtual NTSTATUS CanSampleRate(KFileObject*, const void*) { return STATUS_INVALID_PARAMETER; }
    virtual NTSTATUS SetSampleRate(KFileObject*, const void*) { return STATUS_INVALID_PARAMETER; }
    virtual NTSTATUS GetBufferSizes(KFileObject*, void*) { return STATUS_INVALID_PARAMETER; }
    // The buffer addresses as 64-bit entries into output; length as above.
    virtual NTSTATUS MapBuffers(KFileObject*, const void*, uint32_t, void*, uint32_t*)
    {
        return STATUS_INVALID_PARAMETER;
    }
    virtual NTSTATUS UnmapBuffers(KFileObject*) { return STATUS_INVALID_PARAMETER; }
    virtual NTSTATUS Start(KFileObject*, const uint64_t*) { return STATUS_INVALID_PARAMETER; }
    // May keep the request and answer STATUS_PENDING; it is completed later.
    virtual NTSTATUS Stop(KFileObject*, KIrp*) { return STATUS_INVALID_PARAMETER; }
    virtual NTSTATUS CanMode(KFileObject*, const void*) { return STATUS_INVALID_PARAMETER; }
    virtual NTSTATUS SetMode(KFileObject*, const void*) { return STATUS_INVALID_PARAMETER; }
    virtual NTSTATUS GetMode(KFileObject*, void*) { return STATUS_INVALID_PARAMETER; }

protected:
    ~IAsioPrivate() = default;
};
