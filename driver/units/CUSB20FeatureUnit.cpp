/*
 * Adapts the feature unit of CUSB10FeatureUnit to UAC 2.0, where each channel entry has a 32-bit
 * map with two bits per control. Standard controls are looked up in the descriptor, vendor
 * controls in a block that readVendorBlock fetches from the device and that must be there before
 * they are queried. GetChannelCount gives the number of entries in the map concerned, and
 * HasControl and GetRange take their bounds from it.
 */
#include "CUSB20FeatureUnit.h"

#include "CHalBase.h"
#include "UacRequest.h"
#include "UnitMemory.h"
#include "UsbRequests.h"
#include "LittleEndian.h"

namespace {
constexpr uint32_t uac20NodeControls[] = {UacControlMute, UacControlVolume, UacControlBass, UacControlMid,
    UacControlTreble, UacControlAgc, UacControlLoudness, UacControlInputGainPad, UacControlVendorBool,
    UacControlDspVolume};

// Converts to steps of 1/65536 dB. A two-byte value counts 1/256 dB, so -256 becomes -65536 (-1
// dB); a one-byte value counts 1/4 dB, so 4 becomes 65536. The shift is done unsigned to keep it
// well defined for negative values.
int32_t level(int32_t deviceValue, bool oneByte)
{
    return static_cast<int32_t>(static_cast<uint32_t>(deviceValue) << (oneByte ? 14 : 8));
}
} // namespace

CUSB20FeatureUnit::CUSB20FeatureUnit(IUnknown* outer, uint32_t index)
    : CUSB10FeatureUnit(outer, index)
{
    m_vendorTag = PoolTag("UA20");
}

bool CUSB20FeatureUnit::descriptorAccepted(const uint8_t* d) const
{
    return descriptorFits(d, UacSubtypeFeatureUnit, minimumLength);
}

void CUSB20FeatureUnit::nodeControlList(const uint32_t** controls, uint32_t* count) const
{
    *controls = uac20NodeControls;
    *count = sizeof(uac20NodeControls) / sizeof(uac20NodeControls[0]);
}

uint32_t CUSB20FeatureUnit::descriptorEntries() const
{
    const uint8_t* d = descriptor();
    // Six bytes surround the maps: a length of 18 gives (18 - 6) / 4 = 3 entries, the master and
    // two channels. The length test keeps the subtraction from wrapping.
    return d && d[0] >= 6 ? (d[0] - 6u) / 4u : 0;
}

// Asks for the block's length first, then for the whole block. A length below vendorMapOffset is
// remembered in m_vendorShort and later counts as zero entries, whereas a failed read makes no
// such mark.
void CUSB20FeatureUnit::readVendorBlock()
{
    uint8_t lengthBytes[2] = {};
    const uint8_t id = descriptor()[3];
    if (!NT_SUCCESS(SendUacRequest(hal(), URB_FUNCTION_CLASS_INTERFACE, true, Uac20Mem, 0x0010, id, lengthBytes, 2)))
        return;
    const uint32_t length = uint32_t(lengthBytes[0] | lengthBytes[1] << 8);
    if (length < vendorMapOffset) {
        m_vendorShort = true;
        return;
    }
    // One map per channel entry at most: a longer block is not taken.
    if (length > vendorMapOffset + 4 * descriptorEntries())
        return;
    m_vendorBlock = AllocateUnitArray<uint8_t>(PoolType::NonPaged, length, m_vendorTag);
    if (!m_vendorBlock)
        return;
    if (!NT_SUCCESS(SendUacRequest(hal(), URB_FUNCTION_CLASS_INTERFACE, true, Uac20Mem, 0, id, m_vendorBlock,
            length))) {
        FreeUnitArray(m_vendorBlock, m_vendorTag);
        return;
    }
    // Set only once the block is filled, because GetChannelCount derives the number of vendor maps
    // from it.
    m_vendorLength = length;
}

NTSTATUS CUSB20FeatureUnit::GetChannelCount(uint32_t control, uint32_t* count)
{
    const uint8_t* d = descriptor();
    if (!count || !d || d[1] != UacCsInterface || d[2] != UacSubtypeFeatureUnit)
        return STATUS_INVALID_PARAMETER;
    if (!IsVendorControl(control)) {
        *count = descriptorEntries();
        return STATUS_SUCCESS;
    }
    if (m_vendorShort) {
        *count = 0;
        return STATUS_SUCCESS;
    }
    // A block is only allocated for a length of at least vendorMapOffset, so the subtraction below
    // cannot wrap. Trailing bytes that do not make a full map are dropped by the division.
    if (!m_vendorBlock)
        return STATUS_INVALID_PARAMETER;
    *count = (m_vendorLength - vendorMapOffset) / 4;
    return STATUS_SUCCESS;
}

NTSTATUS CUSB20FeatureUnit::HasControl(uint32_t control, uint32_t entry, uint8_t* present)
{
    uint32_t count = 0;
    const uint32_t number = control & 0x7F;
    // The bound also guards the map pointer: a short vendor block has count 0, so the function
    // returns here before m_vendorBlock is used.
    if (!present || !NT_SUCCESS(GetChannelCount(control, &count)) || entry >= count)
        return STATUS_UNSUCCESSFUL;
    // A 32-bit map holds 16 two-bit fields, hence numbers 1 to 16. Others are answered as absent,
    // with success.
    if (number == 0 || number > 16) {
        *present = 0;
        return STATUS_SUCCESS;
    }
    const uint8_t* map = IsVendorControl(control) ? m_vendorBlock + vendorMapOffset : descriptor() + 5;
    // Number 2 sits in bits 2 and 3, so a map of 0x0000000C shifted right by 2 gives 3: present. A
    // field of 1, read-only, counts as present too.
    const uint32_t bits = ReadLe32(map + 4 * entry);
    *present = (bits >> (2 * (number - 1)) & 0x3) ? 1 : 0;
    return STATUS_SUCCESS;
}

NTSTATUS CUSB20FeatureUnit::GetRange(uint32_t control, int32_t* maximum, int32_t* minimum, int32_t* resolution)
{
    if (!maximum || !minimum || !resolution)
        return STATUS_INVALID_PARAMETER;
    uint32_t count = 0;
    if (!NT_SUCCESS(GetChannelCount(control, &count)))
        return STATUS_UNSUCCESSFUL;
    uint32_t entry = 0;
    // Finds the first entry that has the control; its range is the one reported for the control as
    // a whole. Running out of entries is a failure.
    for (;; ++entry) {
        uint8_t present = 0;
        if (entry >= count || !NT_SUCCESS(HasControl(control, entry, &present)))
            return STATUS_UNSUCCESSFUL;
        if (present)
            break;
    }
    const bool oneByte = isOneByteControl(control);
    uint8_t bytes[8] = {};
    // Two count bytes and one subrange of three values: 2 + 3 * 1 = 5 bytes, or 2 + 3 * 2 = 8.
    const NTSTATUS status = request(control, true, Uac20Range, entry, bytes, oneByte ? 5 : 8, false);
    if (!NT_SUCCESS(status))
        return status;
    if (oneByte) {
        *minimum = level(int8_t(bytes[2]), true);
        *maximum = level(int8_t(bytes[3]), true);
        *resolution = level(int8_t(bytes[4]), true);
        return STATUS_SUCCESS;
    }
    // The eight bytes hold a single subrange, so any other count is refused.
    if ((bytes[0] | bytes[1] << 8) != 1)
        return STATUS_UNSUCCESSFUL;
    // Widening through int16_t keeps the sign: the bytes 00 FF become 0xFF00, which is -256.
    auto word = [&bytes](int at) { return int32_t(int16_t(uint16_t(bytes[at] | bytes[at + 1] << 8))); };
    *minimum = level(word(2), false);
    *maximum = level(word(4), false);
    *resolution = level(word(6), false);
    return STATUS_SUCCESS;
}

uint32_t CUSB20FeatureUnit::kindOfControl(uint32_t control) const
{
    switch (control) {
    case 1: return NodeMute;
    case 2: return NodeVolume;
    case 3: return NodeBass;
    case 4: return NodeMid;
    case 5: return NodeTreble;
    case 7: return NodeAgc;
    case 10: return NodeLoudness;
    case 130: return NodeVolume;
    case 141: return 23;
    case 142: return 24;
    default: return 0;
    }
}

NTSTATUS CUSB20FeatureUnit::CheckUpdateUnit(uint32_t control, uint32_t, uint32_t* nodeId)
{
    // Kind 0 means that no node shows the control, and the report fails. Controls 2 and 130 both
    // lead to NodeVolume, so either refreshes the first node of that kind; the channel plays no
    // part.
    const uint32_t kind = kindOfControl(control);
    if (!hasControlAnywhere(control) || kind == 0)
        return STATUS_UNSUCCESSFUL;
    return updateFirstNodeOfKind(kind, nodeId);
}
