/*
 * Turns a USB feature unit descriptor into topology nodes, one per listed control the device
 * reports, and carries control values to and from the device. Init stores the descriptor, tries to
 * read a vendor block, then walks a control list and creates, registers and links the nodes. Which
 * channels have a control is read from bitmaps: the descriptor's for standard controls,
 * m_vendorBlock's for vendor ones, so both must be in place before nodes are made. The nodes get
 * this unit as their feature, and its value methods all end in request().
 */
#include "CUSB10FeatureUnit.h"

#include "CHalBase.h"
#include "CUSBAgcUnit.h"
#include "CUSBVendorBoolUnit.h"
#include "CUSBDspVolumeUnit.h"
#include "CUSBMuteUnit.h"
#include "CUSBBassUnit.h"
#include "CUSBInputGainPadUnit.h"
#include "CUSBLoudnessUnit.h"
#include "CUSBMidUnit.h"
#include "CUSBTrebleUnit.h"
#include "CUSBVendorSwitchUnit.h"
#include "CUSBVolumeUnit.h"
#include "UacRequest.h"
#include "UnitMemory.h"
#include "UsbRequests.h"

namespace {
// The order here is the order in which nodes are made and numbered. With 5 units present and only
// volume and bass reported, volume gets id 5 and bass 6, unless beforeNode takes ids in between.
constexpr uint32_t uac10NodeControls[] = {UacControlMute, UacControlVolume, UacControlBass, UacControlMid,
    UacControlTreble, UacControlAgc, UacControlLoudness, UacControlVendorSwitch};

// Device values are signed and little-endian. The one-byte value 0x80 must become -128, not 128,
// and the bytes 00 FF become -256.
int32_t signExtend(const uint8_t* bytes, bool oneByte)
{
    return oneByte ? int32_t(int8_t(bytes[0])) : int32_t(int16_t(uint16_t(bytes[0] | bytes[1] << 8)));
}

} // namespace

// Collects the channel entries that have the control, in ascending order. With the control on
// entries 1 and 2 but not on 0, map becomes {1, 2} and *count 2. A full map ends the search with
// success, so a caller can't tell a cut list from a complete one.
NTSTATUS MapControlChannels(IFeatureUnit* feature, uint32_t control, uint32_t* map, uint32_t capacity,
    uint32_t* count)
{
    if (!count)
        return STATUS_INVALID_PARAMETER;
    *count = 0;
    if (!feature)
        return STATUS_DEVICE_NOT_CONNECTED;
    uint32_t entries = 0;
    NTSTATUS status = feature->GetChannelCount(control, &entries);
    if (!NT_SUCCESS(status))
        return status;
    for (uint32_t entry = 0; entry < entries && *count < capacity; ++entry) {
        uint8_t present = 0;
        status = feature->HasControl(control, entry, &present);
        // *count then still holds the entries found so far, so it means something only together
        // with a success status.
        if (!NT_SUCCESS(status))
            return status;
        if (present)
            map[(*count)++] = entry;
    }
    return STATUS_SUCCESS;
}

CUSB10FeatureUnit::CUSB10FeatureUnit(IUnknown* outer, uint32_t index)
    : CUSBUAUnit(outer, index)
{
}

CUSB10FeatureUnit::~CUSB10FeatureUnit()
{
    // The tag must be the one the block was allocated with in readSizedVendorBlock.
    FreeUnitArray(m_vendorBlock, m_vendorTag);
}

NTSTATUS CUSB10FeatureUnit::NonDelegatingQueryInterface(const GUID& iid, void** object)
{
    if (!object)
        return STATUS_INVALID_PARAMETER;
    if (iid != IID_IFeatureUnit)
        return CUSBUAUnit::NonDelegatingQueryInterface(iid, object);
    *object = static_cast<IFeatureUnit*>(this);
    // The pointer handed out carries its own reference, which the caller releases.
    AddRef();
    return STATUS_SUCCESS;
}

// Chooses the transfer width and the scale in GetValue, SetValue and GetRange. The three must
// agree, or a level read back would differ from the level set.
bool CUSB10FeatureUnit::isOneByteControl(uint32_t control)
{
    return control == 3 || control == 4 || control == 5 || control == 7 || control == 9 || control == 10;
}

// The order matters: readVendorBlock works on descriptor() and hal(), and the control search in
// InitFeatureUnit needs the vendor block. Failing to read the block does not fail Init; the unit
// then simply has no vendor controls.
NTSTATUS CUSB10FeatureUnit::Init(const uint8_t* d, CHalBase* hal)
{
    if (!descriptorAccepted(d) || !hal)
        return STATUS_INVALID_PARAMETER;
    NTSTATUS status = InitDescriptor(d, hal);
    if (!NT_SUCCESS(status))
        return status;
    readVendorBlock();
    status = InitFeatureUnit(hal);
    if (NT_SUCCESS(status))
        LinkNodes();
    return status;
}

// The control bitmaps start at offset 6, so with a control size of 2 the descriptor must be at
// least 8 bytes long to hold the master's.
bool CUSB10FeatureUnit::descriptorAccepted(const uint8_t* d) const
{
    // bLength 7 at least, a control size that is not 0 and the master's controls present.
    return descriptorFits(d, UacSubtypeFeatureUnit, minimumLength) && d[5] != 0
        && d[0] >= uint32_t(minimumLength) + d[5] - 1;
}

void CUSB10FeatureUnit::readVendorBlock()
{
    readSizedVendorBlock(vendorBlockMinimum, vendorBlockMaximum);
}

// Reads the block in two steps, first its length, then all of it into a buffer of that size. Each
// failure returns silently and leaves the unit without vendor controls.
void CUSB10FeatureUnit::readSizedVendorBlock(uint32_t minimum, uint32_t maximum)
{
    uint8_t lengthBytes[2] = {};
    // The id comes from the descriptor because takeIdentity has not run yet.
    const uint8_t id = descriptor()[3];
    // The value of a memory request is an offset, so this fetches bytes 16 and 17, the same length
    // field GetChannelCount later reads from the stored block.
    if (!NT_SUCCESS(SendUacRequest(hal(), URB_FUNCTION_CLASS_INTERFACE, true, UacGetMem, 0x0010, id, lengthBytes, 2)))
        return;
    const uint32_t length = uint32_t(lengthBytes[0] | lengthBytes[1] << 8);
    if (length < minimum || length > maximum)
        return;
    m_vendorBlock = AllocateUnitArray<uint8_t>(PoolType::NonPaged, length, m_vendorTag);
    if (!m_vendorBlock)
        return;
    m_vendorBlockLength = length;
    if (!NT_SUCCESS(SendUacRequest(hal(), URB_FUNCTION_CLASS_INTERFACE, true, UacGetMem, 0, id, m_vendorBlock, length))) {
        FreeUnitArray(m_vendorBlock, m_vendorTag);
        // A zero length makes GetChannelCount refuse vendor controls, so the half-read block is
        // not used.
        m_vendorBlockLength = 0;
    }
}

// Counts bitmaps, not audio channels: entry 0 is the master and the channels follow from 1.
NTSTATUS CUSB10FeatureUnit::GetChannelCount(uint32_t control, uint32_t* count)
{
    const uint8_t* d = descriptor();
    if (!count || !d || d[1] != UacCsInterface || d[2] != UacSubtypeFeatureUnit)
        return STATUS_INVALID_PARAMETER;
    if (!IsVendorControl(control)) {
        // Seven bytes of the descriptor are not bitmaps: six before them and the string index
        // after. A length of 13 with size 2 gives (13 - 7) / 2 = 3 entries, the master and two
        // channels.
        const uint32_t size = d[5];
        *count = size ? (d[0] - 7u) / size : 0;
        return STATUS_SUCCESS;
    }
    // A block too short for its header has no vendor controls.
    if (!m_vendorBlock || m_vendorBlockLength < vendorBlockMinimum)
        return STATUS_INVALID_PARAMETER;
    const uint32_t length = uint32_t(m_vendorBlock[16] | m_vendorBlock[17] << 8);
    if (length < vendorBlockMinimum) {
        *count = 0;
        return STATUS_SUCCESS;
    }
    const uint32_t size = m_vendorBlock[18];
    *count = size ? (length - 19u) / size : 0;
    return STATUS_SUCCESS;
}

NTSTATUS CUSB10FeatureUnit::HasControl(uint32_t control, uint32_t entry, uint8_t* present)
{
    uint32_t count = 0;
    // The successful count also proves that the descriptor, or for a vendor control the block, is
    // there to be read below. Control 0 is refused because bit numbers start at control - 1.
    if (!present || !NT_SUCCESS(GetChannelCount(control, &count)) || entry >= count || control == 0)
        return STATUS_UNSUCCESSFUL;
    const uint8_t* d = descriptor();
    if (IsVendorControl(control)) {
        // The block's bitmaps start at byte 19 and are read only when they are two bytes wide. The
        // length field and the allocated size come from separate transfers, so the entry must lie
        // within both. Masking with 0x7F maps control 0x83 to bit 2; a masked value of 0 wraps
        // around and fails the bit < 16 test.
        const uint32_t at = 19 + 2 * entry;
        const uint32_t length = uint32_t(m_vendorBlock[16] | m_vendorBlock[17] << 8);
        const uint32_t bit = (control & 0x7F) - 1;
        *present = m_vendorBlock[18] == 2 && at + 2 <= length && at + 2 <= m_vendorBlockLength && bit < 16
            && ((m_vendorBlock[at] | m_vendorBlock[at + 1] << 8) >> bit & 1);
        return STATUS_SUCCESS;
    }
    const uint32_t size = d[5];
    const uint32_t bit = control - 1;
    if (size == 1) {
        *present = bit < 8 && (d[6 + entry] >> bit & 1);
    } else {
        // Only the lowest 16 bits of a wider bitmap are looked at. With size 2, entry 1 is at
        // offset 8, and control 2 is bit 1 there.
        const uint32_t at = 6 + size * entry;
        *present = at + 2 <= d[0] && bit < 16 && ((d[at] | d[at + 1] << 8) >> bit & 1);
    }
    return STATUS_SUCCESS;
}

NTSTATUS CUSB10FeatureUnit::request(uint32_t control, bool in, uint8_t bRequest, uint32_t entry, void* data,
    uint32_t length, bool vendorFunction)
{
    const uint16_t function = vendorFunction && IsVendorControl(control) ? URB_FUNCTION_VENDOR_INTERFACE
                                                                  : URB_FUNCTION_CLASS_INTERFACE;
    // The request value holds the control in its high byte and the entry in its low byte: control
    // 2 on entry 1 is 0x0201.
    return SendUacRequest(hal(), function, in, bRequest, static_cast<uint16_t>((control & 0xFF) << 8 | (entry & 0xFF)),
        static_cast<uint8_t>(GetUnitId()), data, length);
}

NTSTATUS CUSB10FeatureUnit::GetBoolValue(uint32_t control, uint32_t entry, uint8_t* value)
{
    uint32_t count = 0;
    NTSTATUS status = GetChannelCount(control, &count);
    if (!NT_SUCCESS(status))
        return status;
    if (entry >= count || !value)
        return STATUS_INVALID_PARAMETER;
    *value = 0;
    return request(control, true, readRequest(), entry, value, 1, throughVendor(true, true));
}

NTSTATUS CUSB10FeatureUnit::SetBoolValue(uint32_t control, uint32_t entry, uint8_t value)
{
    uint32_t count = 0;
    NTSTATUS status = GetChannelCount(control, &count);
    if (!NT_SUCCESS(status))
        return status;
    if (entry >= count)
        return STATUS_INVALID_PARAMETER;
    return request(control, false, UacSetCur, entry, &value, 1, throughVendor(true, true));
}

// Levels are in 1/65536 dB. Two-byte values count 1/256 dB and are shifted by 8, one-byte values
// count 1/4 dB and are shifted by 14, so 0x0100 and 4 both give 0x10000, 1 dB. The shift is done
// unsigned because the value can be negative.
NTSTATUS CUSB10FeatureUnit::GetValue(uint32_t control, uint32_t entry, int32_t* level)
{
    // A null level is accepted as success, and no request is sent.
    if (!level)
        return STATUS_SUCCESS;
    *level = 0;
    const bool oneByte = isOneByteControl(control);
    uint8_t bytes[2] = {};
    const NTSTATUS status = request(control, true, readRequest(), entry, bytes, oneByte ? 1 : 2,
        throughVendor(false, oneByte));
    if (NT_SUCCESS(status))
        *level = static_cast<int32_t>(static_cast<uint32_t>(signExtend(bytes, oneByte)) << (oneByte ? 14 : 8));
    return status;
}

NTSTATUS CUSB10FeatureUnit::SetValue(uint32_t control, uint32_t entry, int32_t level)
{
    const bool oneByte = isOneByteControl(control);
    // The reverse of GetValue's scaling, rounding down: 0x18000 (1.5 dB) is sent as 0x0180 in two
    // bytes or as 6 in one. Bits above the transfer width are dropped, so the caller must keep the
    // level in range.
    const int32_t value = level >> (oneByte ? 14 : 8);
    uint8_t bytes[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    return request(control, false, UacSetCur, entry, bytes, oneByte ? 1 : 2, false);
}

NTSTATUS CUSB10FeatureUnit::GetRange(uint32_t control, int32_t* maximum, int32_t* minimum, int32_t* resolution)
{
    if (!maximum || !minimum || !resolution)
        return STATUS_INVALID_PARAMETER;
    uint32_t count = 0;
    NTSTATUS status = GetChannelCount(control, &count);
    if (!NT_SUCCESS(status))
        return STATUS_UNSUCCESSFUL;
    // The first entry that has the control supplies the range for the whole control, since the
    // caller names no channel.
    uint32_t entry = 0;
    for (;; ++entry) {
        if (entry >= count)
            return STATUS_UNSUCCESSFUL;
        uint8_t present = 0;
        status = HasControl(control, entry, &present);
        if (!NT_SUCCESS(status))
            return status;
        if (present)
            break;
    }
    const bool oneByte = isOneByteControl(control);
    const uint8_t requests[3] = {UacGetMin, UacGetMax, UacGetRes};
    int32_t values[3] = {};
    // The results are gathered in values first, so the caller's three variables change only when
    // all three requests succeed.
    for (int i = 0; i < 3; ++i) {
        uint8_t bytes[2] = {};
        status = request(control, true, requests[i], entry, bytes, oneByte ? 1 : 2, true);
        if (!NT_SUCCESS(status))
            return status;
        values[i] = static_cast<int32_t>(static_cast<uint32_t>(signExtend(bytes, oneByte)) << (oneByte ? 14 : 8));
    }
    *minimum = values[0];
    *maximum = values[1];
    *resolution = values[2];
    return STATUS_SUCCESS;
}

void CUSB10FeatureUnit::nodeControlList(const uint32_t** controls, uint32_t* count) const
{
    *controls = uac10NodeControls;
    *count = sizeof(uac10NodeControls) / sizeof(uac10NodeControls[0]);
}

NTSTATUS CUSB10FeatureUnit::takeIdentity()
{
    const uint8_t* d = descriptor();
    setUnitId(d[3]);
    setKind(UacSubtypeFeatureUnit);
    const uint32_t source = d[4];
    return SetSourceIds(1, &source);
}

// An entry whose HasControl fails counts as not having the control, and so does a vendor control
// when there is no vendor block.
bool CUSB10FeatureUnit::hasControlAnywhere(uint32_t control)
{
    uint32_t count = 0;
    if (!NT_SUCCESS(GetChannelCount(control, &count)))
        return false;
    bool supported = false;
    for (uint32_t entry = 0; entry < count && !supported; ++entry) {
        uint8_t present = 0;
        supported = NT_SUCCESS(HasControl(control, entry, &present)) && present;
    }
    return supported;
}

// The identity comes first because request() addresses the device by GetUnitId().
NTSTATUS CUSB10FeatureUnit::InitFeatureUnit(CHalBase* hal)
{
    NTSTATUS status = takeIdentity();
    if (!NT_SUCCESS(status))
        return status;
    // Node ids continue after the units the hal already has. nextId is passed by pointer through
    // each step so that it moves on as nodes are added.
    uint32_t nextId = hal->GetUnitCount();
    // Stays a failure until one node has been made; afterNodes receives it and gives the final
    // answer.
    NTSTATUS result = STATUS_UNSUCCESSFUL;
    const uint32_t* controls = nullptr;
    uint32_t count = 0;
    nodeControlList(&controls, &count);
    for (uint32_t i = 0; i < count; ++i) {
        if (!hasControlAnywhere(controls[i]))
            continue;
        status = beforeNode(controls[i], &nextId);
        if (!NT_SUCCESS(status))
            return status;
        status = createNode(controls[i], &nextId);
        // A control whose node is not implemented is left out.
        if (status == STATUS_NOT_IMPLEMENTED)
            continue;
        if (!NT_SUCCESS(status))
            return status;
        result = status;
    }
    return afterNodes(&nextId, result);
}

// Takes over the reference from startNode. A node whose Init failed is never added and does not
// use up its id, so the next node gets that id.
NTSTATUS CUSB10FeatureUnit::registerCreatedNode(IAudioUnit* node, NTSTATUS status, uint32_t* nextNodeId)
{
    if (NT_SUCCESS(status)) {
        status = hal()->AddUnit(node);
        if (NT_SUCCESS(status))
            status = AddNode(node);
        // The id counts as used once AddUnit has been tried, even if AddUnit or AddNode fails.
        ++*nextNodeId;
    }
    node->Release();
    return status;
}

namespace {
// The control's node made, referenced and started (its status in *status);
// null without memory.
template <typename Node>
IAudioUnit* startNode(uint32_t id, IAudioUnit* feature, uint32_t control, KDeviceObject* settings, NTSTATUS* status)
{
    auto* node = new (PoolType::NonPaged, CUSBUAUnit::nodeTag()) Node(nullptr, id);
    if (!node)
        return nullptr;
    IAudioUnit* audio = node;
    // The reference is held before Init, so one taken and dropped during Init can't bring the
    // count to zero and destroy the node.
    audio->AddRef();
    *status = node->Init(feature, control, settings);
    return audio;
}
} // namespace

IAudioUnit* CUSB10FeatureUnit::CreateMuteNode(uint32_t id, NTSTATUS* status)
{
    return startNode<CUSBMuteUnit>(id, this, UacControlMute, settingsDevice(), status);
}

IAudioUnit* CUSB10FeatureUnit::CreateVolumeNode(uint32_t id, NTSTATUS* status)
{
    return startNode<CUSBVolumeUnit>(id, this, UacControlVolume, settingsDevice(), status);
}

IAudioUnit* CUSB10FeatureUnit::CreateBassNode(uint32_t id, NTSTATUS* status)
{
    return startNode<CUSBBassUnit>(id, this, UacControlBass, settingsDevice(), status);
}

IAudioUnit* CUSB10FeatureUnit::CreateMidNode(uint32_t id, NTSTATUS* status)
{
    return startNode<CUSBMidUnit>(id, this, UacControlMid, settingsDevice(), status);
}

IAudioUnit* CUSB10FeatureUnit::CreateTrebleNode(uint32_t id, NTSTATUS* status)
{
    return startNode<CUSBTrebleUnit>(id, this, UacControlTreble, settingsDevice(), status);
}

IAudioUnit* CUSB10FeatureUnit::CreateAgcNode(uint32_t id, NTSTATUS* status)
{
    return startNode<CUSBAgcUnit>(id, this, UacControlAgc, settingsDevice(), status);
}

IAudioUnit* CUSB10FeatureUnit::CreateLoudnessNode(uint32_t id, NTSTATUS* status)
{
    return startNode<CUSBLoudnessUnit>(id, this, UacControlLoudness, settingsDevice(), status);
}

IAudioUnit* CUSB10FeatureUnit::CreateVendorSwitchNode(uint32_t id, NTSTATUS* status)
{
    return startNode<CUSBVendorSwitchUnit>(id, this, UacControlVendorSwitch, settingsDevice(), status);
}

NTSTATUS CUSB10FeatureUnit::createNode(uint32_t control, uint32_t* nextNodeId)
{
    KDeviceObject* settings = settingsDevice();
    const uint32_t id = *nextNodeId;
    NTSTATUS status = STATUS_SUCCESS;
    IAudioUnit* node = nullptr;
    switch (control) {
    case UacControlMute:
        node = CreateMuteNode(id, &status);
        break;
    case UacControlVolume:
        node = CreateVolumeNode(id, &status);
        break;
    case UacControlAgc:
        node = CreateAgcNode(id, &status);
        break;
    case UacControlBass:
        node = CreateBassNode(id, &status);
        break;
    case UacControlMid:
        node = CreateMidNode(id, &status);
        break;
    case UacControlTreble:
        node = CreateTrebleNode(id, &status);
        break;
    case UacControlLoudness:
        node = CreateLoudnessNode(id, &status);
        break;
    case UacControlVendorSwitch:
        node = CreateVendorSwitchNode(id, &status);
        break;
    // This control and the two after it are not in uac10NodeControls, so they get nodes only when
    // nodeControlList supplies another list.
    case UacControlInputGainPad:
        node = startNode<CUSBInputGainPadUnit>(id, this, control, settings, &status);
        break;
    case UacControlVendorBool:
        node = startNode<CUSBVendorBoolUnit>(id, this, control, settings, &status);
        break;
    case UacControlDspVolume:
        node = startNode<CUSBDspVolumeUnit>(id, this, control, settings, &status);
        break;
    default:
        // Returned before an id is used, and InitFeatureUnit goes on to the next control.
        return STATUS_NOT_IMPLEMENTED;
    }
    // Without memory startNode leaves status at success, so the null pointer has to be tested
    // first.
    if (!node)
        return STATUS_MEMORY_NOT_ALLOCATED;
    return registerCreatedNode(node, status, nextNodeId);
}
