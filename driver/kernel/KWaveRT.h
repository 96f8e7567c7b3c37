/*
 * Declares the contract between a WaveRT port and its miniport as constants, plain records and
 * abstract interfaces. The miniport describes its filter, agrees on a format and creates a stream;
 * the stream then provides a buffer, moves through its states and reports positions. Optional
 * abilities such as packets or content protection are separate interfaces, reached through
 * QueryInterface by the identifiers below. Field order and sizes in the records are part of the
 * contract.
 */
#pragma once
// What the WaveRT port and its miniport say to each other: the audio data
// ranges and formats the port negotiates, the miniport's filter, format
// intersection and stream creation, and the stream's cyclic buffer, state,
// position, packets and notification events, as the system's audio engine
// uses them. Records are laid out as a 64-bit system lays them out.
#include "KMemoryDescriptorList.h"
#include "KPortClass.h"
#include "KPortWaveRTStream.h"
#include "KsRecords.h"

// Only pointers to it are used here, so the declaration is enough.
class KEvent;

constexpr GUID IID_IMiniportWaveRT = MakeGuid("0F9FC4D6-6061-4F3C-B1FC-075E35F7960A");
constexpr GUID IID_IMiniportWaveRTStream = MakeGuid("000AC9AB-FAAB-4F3D-9455-6FF8306A74A0");
constexpr GUID IID_IMiniportWaveRTStreamNotification = MakeGuid("23759128-96F1-423B-AB4D-81635BCF8CA1");
constexpr GUID IID_IMiniportWaveRTInputStream = MakeGuid("CD8E756A-5FC7-4624-984B-2AF02925B91F");
constexpr GUID IID_IMiniportWaveRTOutputStream = MakeGuid("831FC7BC-6347-44BC-B47B-C0C657B5BF73");
constexpr GUID IID_IDrmAudioStream = MakeGuid("1915C967-3299-48CB-A3E4-69FD1D1B306E");
constexpr GUID IID_IMiniportAudioSignalProcessing = MakeGuid("B532678C-BE50-472D-9973-8A6F16594989");
constexpr GUID IID_IPortWaveRT = MakeGuid("339FF909-68A9-4310-B09B-274E96EE4CBD");

// These subtypes differ only in the first field, which carries the wave format tag (0x0001,
// 0x0092, 0x0164) on a common base GUID.
constexpr GUID KSDATAFORMAT_SUBTYPE_PCM = MakeGuid("00000001-0000-0010-8000-00AA00389B71");
constexpr GUID KSDATAFORMAT_SUBTYPE_IEC61937_DOLBY_DIGITAL = MakeGuid("00000092-0000-0010-8000-00AA00389B71");
constexpr GUID KSDATAFORMAT_SUBTYPE_IEC61937_WMA_PRO = MakeGuid("00000164-0000-0010-8000-00AA00389B71");
constexpr GUID KSDATAFORMAT_SPECIFIER_WAVEFORMATEX = MakeGuid("05589F81-C356-11CE-BF01-00AA0055595A");
constexpr GUID KSDATAFORMAT_SPECIFIER_DSOUND = MakeGuid("518590A2-A184-11D0-8522-00C04FD9BAF3");
constexpr GUID KSATTRIBUTEID_AUDIOSIGNALPROCESSING_MODE = MakeGuid("E1F89EB5-5F46-419B-967B-FF6770B98401");
constexpr GUID AUDIO_SIGNALPROCESSINGMODE_DEFAULT = MakeGuid("9E90EA20-B493-4FD1-A1A8-7E1361A956CF");
constexpr GUID KSNODETYPE_ADC = MakeGuid("4D837FE0-C555-11D0-8A2B-00A0C9255AC1");
constexpr GUID KSNODETYPE_DAC = MakeGuid("507AE360-C554-11D0-8A2B-00A0C9255AC1");
constexpr GUID KSNODETYPE_SPDIF_INTERFACE = MakeGuid("DFF21FE5-F70F-11D0-B917-00A0C9223196");

// Both names stand for the same bit: set in the flags of a format or range, it says that an
// attribute list follows.
constexpr uint32_t KSDATAFORMAT_ATTRIBUTES = 0x2;
constexpr uint32_t KSDATARANGE_ATTRIBUTES = 0x2;
constexpr uint32_t KSPIN_COMMUNICATION_SINK = 1;

// The packet flag of an end-of-stream write.
constexpr uint32_t KSSTREAM_HEADER_OPTIONSF_ENDOFSTREAM = 0x200;

// The values must stay consecutive, because KWaveRTPin::setState moves between them by adding or
// subtracting 1.
enum KSSTATE : uint32_t { KSSTATE_STOP = 0, KSSTATE_ACQUIRE = 1, KSSTATE_PAUSE = 2, KSSTATE_RUN = 3 };

// A data format: the header of a data range, followed by its format record.
using KSDATAFORMAT = KSDATARANGE;

// An audio data range (88 bytes: the 84 of its fields, aligned to 8).
struct alignas(8) KSDATARANGE_AUDIO
{
    // The header takes 64 bytes and the five 32-bit limits take 20, which makes 84; the alignment
    // adds 4 bytes of padding.
    KSDATARANGE DataRange;
    uint32_t MaximumChannels;
    uint32_t MinimumBitsPerSample;
    uint32_t MaximumBitsPerSample;
    uint32_t MinimumSampleFrequency;
    uint32_t MaximumSampleFrequency;
};
// Stops the build if a change to KSDATARANGE or to the limits shifts the layout.
static_assert(sizeof(KSDATARANGE_AUDIO) == 88, "an audio data range is 88 bytes");

struct KSATTRIBUTE
{
    // Size counts the whole attribute: 4 + 4 + 16 = 24 bytes when nothing follows the GUID.
    uint32_t Size;
    uint32_t Flags;
    GUID Attribute;
};
static_assert(sizeof(KSATTRIBUTE) == 24, "an attribute is 24 bytes");

// The attribute list after a data range or format: a multiple-item header and its entries.
struct KsAttributeList
{
    // There is room for exactly one attribute. The header's size covers itself as well: 8 bytes
    // plus one entry of 24 gives 32.
    KSMULTIPLE_ITEM Header;
    KSATTRIBUTE Attribute;
};

// Both offsets count bytes, not frames.
struct KSAUDIO_POSITION
{
    uint64_t PlayOffset;
    uint64_t WriteOffset;
};

// The two values belong together: the position in blocks and the performance counter reading at
// which it held, so a reader can work out the position at a later moment.
struct KSAUDIO_PRESENTATION_POSITION
{
    uint64_t u64PositionInBlocks;
    uint64_t u64QPCPosition;
};

// FifoSize is in bytes but the delays are in 100-ns units, so they can't simply be added. At
// 192000 bytes per second, a FIFO of 192 bytes is 1 ms, or 10000 units.
struct KSRTAUDIO_HWLATENCY
{
    uint32_t FifoSize;
    uint32_t ChipsetDelay;
    uint32_t CodecDelay;
};

// What a DMA adapter of the device would be asked for.
struct DEVICE_DESCRIPTION
{
    // The eight one-byte fields after Version fill 8 bytes, so BusNumber lands at offset 12
    // without padding and the record takes 40 bytes.
    uint32_t Version;
    uint8_t Master;
    uint8_t ScatterGather;
    uint8_t DemandMode;
    uint8_t AutoInitialize;
    uint8_t Dma32BitAddresses;
    uint8_t IgnoreCount;
    uint8_t Reserved1;
    uint8_t Dma64BitAddresses;
    uint32_t BusNumber;
    uint32_t DmaChannel;
    uint32_t InterfaceType;
    uint32_t DmaWidth;
    uint32_t DmaSpeed;
    uint32_t MaximumLength;
    uint32_t DmaPort;
};
constexpr uint32_t InterfaceTypePCIBus = 5;

class IMiniportWaveRTStream : public IUnknown
{
public:
    virtual NTSTATUS SetFormat(const KSDATAFORMAT* format) = 0;
    virtual NTSTATUS SetState(KSSTATE state) = 0;
    virtual NTSTATUS GetPosition(KSAUDIO_POSITION* position) = 0;
    // requestedSize is only a request: size returns what was really allocated, and offset is where
    // the audio data starts within the pages of the MDL. KWaveRTPin adds that offset to the page
    // address to get its view.
    virtual NTSTATUS AllocateAudioBuffer(uint32_t requestedSize, KMdl** mdl, uint32_t* size, uint32_t* offset,
        MemoryCaching* cacheType)
        = 0;
    // Takes the MDL and the size that the allocation returned, not the size that was requested.
    virtual void FreeAudioBuffer(KMdl* mdl, uint32_t size) = 0;
    virtual void GetHWLatency(KSRTAUDIO_HWLATENCY* latency) = 0;
    virtual NTSTATUS GetPositionRegister(void* registerRecord) = 0;
    virtual NTSTATUS GetClockRegister(void* registerRecord) = 0;

protected:
    // Protected and not virtual, so nobody can delete a stream through this interface; Release is
    // the way to let go of it.
    ~IMiniportWaveRTStream() = default;
};

// Extends the plain stream, so one pointer gives access to both ways of allocating. A buffer goes
// back through the free method that belongs to its allocation.
class IMiniportWaveRTStreamNotification : public IMiniportWaveRTStream
{
public:
    // notificationCount is the number of notifications in one pass through the cyclic buffer: 2
    // with a buffer of 20 ms means one every 10 ms.
    virtual NTSTATUS AllocateBufferWithNotification(uint32_t notificationCount, uint32_t requestedSize, KMdl** mdl,
        uint32_t* size, uint32_t* offset, MemoryCaching* cacheType)
        = 0;
    virtual void FreeBufferWithNotification(KMdl* mdl, uint32_t size) = 0;
    // Each registered event needs a matching unregister call with the same pointer before the
    // event goes away.
    virtual NTSTATUS RegisterNotificationEvent(KEvent* event) = 0;
    virtual NTSTATUS UnregisterNotificationEvent(KEvent* event) = 0;

protected:
    ~IMiniportWaveRTStreamNotification() = default;
};

// Derives from IUnknown and not from the stream interface, so a stream pointer can't be cast to
// it; ask for it with QueryInterface.
class IMiniportWaveRTInputStream : public IUnknown
{
public:
    // moreData tells the caller that another packet is already waiting, so it can read again
    // without waiting for the next notification.
    virtual NTSTATUS GetReadPacket(uint32_t* packetNumber, uint32_t* flags, uint64_t* performanceCounter,
        bool* moreData)
        = 0;

protected:
    ~IMiniportWaveRTInputStream() = default;
};

class IMiniportWaveRTOutputStream : public IUnknown
{
public:
    // endOfStreamLength matters only when flags carries KSSTREAM_HEADER_OPTIONSF_ENDOFSTREAM; it
    // then gives the valid bytes in the last packet.
    virtual NTSTATUS SetWritePacket(uint32_t packetNumber, uint32_t flags, uint32_t endOfStreamLength) = 0;
    virtual NTSTATUS GetOutputStreamPresentationPosition(KSAUDIO_PRESENTATION_POSITION* position) = 0;
    virtual NTSTATUS GetPacketCount(uint32_t* count) = 0;

protected:
    ~IMiniportWaveRTOutputStream() = default;
};

class IDrmAudioStream : public IUnknown
{
public:
    virtual NTSTATUS SetContentId(uint32_t contentId, const void* rights) = 0;

protected:
    ~IDrmAudioStream() = default;
};

class IMiniportWaveRT : public IMiniport
{
public:
    virtual NTSTATUS GetDescription(const PCFILTER_DESCRIPTOR** description) = 0;
    // outLength 0 asks for the size (in *resultLength, STATUS_BUFFER_OVERFLOW).
    virtual NTSTATUS DataRangeIntersection(uint32_t pin, const KSDATARANGE* clientRange, const KSDATARANGE* ownRange,
        uint32_t outLength, void* resultFormat, uint32_t* resultLength)
        = 0;
    virtual NTSTATUS NewStream(IMiniportWaveRTStream** stream, IPortWaveRTStream* portStream, uint32_t pin,
        bool capture, const KSDATAFORMAT* format)
        = 0;
    virtual void GetDeviceDescription(DEVICE_DESCRIPTION* description) = 0;

protected:
    ~IMiniportWaveRT() = default;
};

class IMiniportAudioSignalProcessing : public IUnknown
{
public:
    // count goes in as the number of GUIDs that fit in modes and comes back as the number of
    // modes.
    virtual NTSTATUS GetModes(uint32_t pin, GUID* modes, uint32_t* count) = 0;

protected:
    ~IMiniportAudioSignalProcessing() = default;
};
