#pragma once
// The adapter's ASIO records: one per open handle, one per endpoint while the
// owner's buffers are mapped. Only the adapter's ASIO files include this.
#include "CUSBDev.h"
#include "KMemoryDescriptorList.h"

struct CUSBDev::AsioHandle
{
    AsioHandle* next;
    AsioHandle* previous;
    KFileObject* fileObject;
    KEvent* changeEvent;
    KEvent* bufferEvent;
    uint32_t sampleType;
    uint32_t latencyIndex;
    uint32_t sampleRate;
    uint32_t mode;
    uint32_t mapped;
};

// The header of an ASIO endpoint's buffer (40 bytes): whether a buffer
// request named it, its direction, channels and first channel, the data
// size, the transfer position, the start position, the render lead, whether
// its completions signal the buffer event, and the completions since start.
struct AsioBufferHeader
{
    uint32_t selected;
    uint32_t isInput;
    uint32_t channels;
    uint32_t firstChannel;
    uint32_t dataBytes;
    uint32_t position;
    uint32_t startPosition;
    uint32_t leadBytes;
    uint32_t signals;
    uint32_t completions;
};

// The buffer of one ASIO endpoint, mapped into the host as a whole: the
// header, which the driver writes and never reads, and the endpoint's
// interleaved samples after it.
struct AsioChannelBuffer : AsioBufferHeader
{
    uint8_t* data() { return reinterpret_cast<uint8_t*>(this + 1); }
};
static_assert(sizeof(AsioChannelBuffer) == CUSBDev::asioHeaderBytes, "the header is 40 bytes");

// The driver's own copy of the header lives here: the copies read only these
// fields, never the mapped header.
struct CUSBDev::AsioEndpoint : AsioBufferHeader
{
    AsioChannelBuffer* block; // header and data, mapped into the host
    uint64_t userAddress;
    KMdl* mdl;
    StreamClientRecord* client;
    IAsioStream* stream; // referenced while the client is open
};
