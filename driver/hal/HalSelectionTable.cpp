#include "HalSelectionTable.h"

#include "CHalUAC10.h"
#include "CHalUAC20.h"
#include "CHal410B.h"
#include "CHal410LX.h"
#include "CHal8251.h"
#include "CHalSV017X1.h"
#include "CHalTVL017X1GHS.h"
#include "CHalTorvel017X1.h"
#include "CHal8315.h"
#include "CHal8315A.h"
#include "CHal8315B.h"
#include "CHal5061.h"
#include "CHal5063.h"
#include "CHal5063A.h"
#include "CHal5063B.h"
#include "CHal5063C.h"
#include "CHal5063D.h"
#include "CHal5063E.h"
#include "CHal028X1.h"
#include "CHal028X1A.h"
#include "CHalSV028X1.h"
#include "CHalPelmar028X1.h"
#include "CHal028X1B.h"
#include "CHalDask028X1.h"
#include "CHal5064.h"
#include "CHal5248.h"
#include "CHal8427X1.h"
#include "CHalKPM8427X1GHS.h"
#include "CHalQNR8427X1S21PROMAX.h"
#include "CHalQNR8427X1S21U.h"
#include "CHal8427X2.h"

#include <atomic>
#include <cstring>

namespace {
using S = HalSelectionStage;
constexpr NTSTATUS ok = STATUS_SUCCESS;
constexpr NTSTATUS refused = STATUS_UNSUCCESSFUL;
// The row of a class by the rest of its name after "C": its factory CreateHal... and its name.
#define HAL(name) C##name::Create##name, ok, 0, "C" #name
#define HAL_FLAGS(name, flags) C##name::Create##name, ok, flags, "C" #name
#define REFUSED nullptr, refused, 0, "refused"

// The driver's own rows, in the order their conditions are tried within a
// stage: stage, marker and its compared length, chip variant codes (count;
// only a chip without code), vendor (0: any) and products, register test
// (number, mask, value), then the class or the refusal.
// clang-format off
const HalSelectionRow driverRows[] = {
    // Fixed devices, before any marker is read.
    {S::FixedDevice, nullptr, 0, {}, 0, false, 0x0BDA, 0x8773, 0x8773, 0, 0, 0, HAL(HalPelmar028X1)},
    {S::FixedDevice, nullptr, 0, {}, 0, false, 0x3837, 0x6046, 0x6046, 0, 0, 0, HAL(Hal5063A)},
    {S::FixedDevice, nullptr, 0, {}, 0, false, 0x3837, 0x6009, 0x6009, 0, 0, 0, HAL(Hal5063A)},

    // USB Audio Class 2.0 by the marker of string 0x32.
    {S::AudioClass20, "8427X1", 6, {}, 0, false, 0x0D8C, 0x0326, 0x0326, 0, 0, 0, HAL(HalQNR8427X1S21U)},
    {S::AudioClass20, "8427X1", 6, {}, 0, false, 0x36F9, 0xD000, 0xD000, 0, 0, 0, HAL(HalQNR8427X1S21PROMAX)},
    {S::AudioClass20, "8427X1", 6, {}, 0, false, 0x260D, 0x2019, 0x2019, 0, 0, 0, HAL(HalKPM8427X1GHS)},
    {S::AudioClass20, "8427X1", 6, {}, 0, false, 0, 0, 0xFFFF, 0, 0, 0, HAL(Hal8427X1)},
    {S::AudioClass20, "8427X2", 6, {}, 0, false, 0, 0, 0xFFFF, 0, 0, 0, HAL(Hal8427X2)},
    {S::AudioClass20, nullptr, 0, {}, 0, false, 0, 0, 0xFFFF, 0, 0, 0, HAL(HalUAC20)},

    // USB Audio Class 1.0 by the marker of string 0x50 (or 0x32).
    {S::AudioClass10, "SVA130", 6, {2, 4}, 2, false, 0, 0, 0xFFFF, 0, 0, 0, HAL(Hal410B), HalCodeSource::Registers410B},
    {S::AudioClass10, "SVA130", 6, {}, 0, false, 0, 0, 0xFFFF, 0, 0, 0, REFUSED},
    {S::AudioClass10, "SVA203", 6, {}, 0, false, 0, 0, 0xFFFF, 0x1A, 0xC1, 0x40, HAL_FLAGS(Hal410B, HalRowSuspendDisallowed)},
    {S::AudioClass10, "SVA203", 6, {}, 0, false, 0, 0, 0xFFFF, 0, 0, 0, REFUSED},
    {S::AudioClass10, "SVA181", 6, {}, 0, false, 0, 0, 0xFFFF, 0x1A, 0xC1, 0x40, HAL_FLAGS(Hal410B, HalRowSuspendDisallowed)},
    {S::AudioClass10, "SVA181", 6, {}, 0, false, 0, 0, 0xFFFF, 0, 0, 0, REFUSED},
    {S::AudioClass10, "SVA165", 6, {}, 0, false, 0x0D8C, 0x0334, 0x0334, 0, 0, 0, HAL(HalSV028X1)},
    {S::AudioClass10, "SVA165", 6, {}, 0, false, 0x3837, 0x6089, 0x6089, 0, 0, 0, HAL(Hal028X1)},
    {S::AudioClass10, "SVA132", 6, {5, 6}, 2, false, 0, 0, 0xFFFF, 0, 0, 0, HAL(Hal8251)},
    {S::AudioClass10, "SVA184", 6, {2}, 1, false, 0, 0, 0xFFFF, 0, 0, 0, HAL_FLAGS(Hal8251, HalRowRegisterSteps)},
    {S::AudioClass10, "SVA192", 6, {8}, 1, false, 0, 0, 0xFFFF, 0, 0, 0, HAL(Hal5061)},
    {S::AudioClass10, "SVA196", 6, {8}, 1, false, 0x36F9, 0xC001, 0xC001, 0, 0, 0, HAL(Hal5063E)},
    {S::AudioClass10, "SVA196", 6, {8}, 1, false, 0x4C4A, 0x4155, 0x4155, 0, 0, 0, HAL(Hal5063D)},
    {S::AudioClass10, "SVA196", 6, {8}, 1, false, 0x0D8C, 0x0337, 0x0337, 0, 0, 0, HAL(Hal5063A)},
    {S::AudioClass10, "SVA196", 6, {8}, 1, false, 0x0D8C, 0x033B, 0x033B, 0, 0, 0, HAL(Hal5063A)},
    {S::AudioClass10, "SVA196", 6, {8}, 1, false, 0x291D, 0x385D, 0x385D, 0, 0, 0, HAL(Hal5063A)},
    {S::AudioClass10, "SVA196", 6, {8}, 1, false, 0x0A12, 0x4007, 0x4007, 0, 0, 0, HAL(Hal5063A)},
    {S::AudioClass10, "SVA196", 6, {8}, 1, false, 0x373B, 0x107C, 0x107C, 0, 0, 0, HAL(Hal5063A)},
    {S::AudioClass10, "SVA196", 6, {8}, 1, false, 0x373B, 0x1091, 0x1091, 0, 0, 0, HAL(Hal5063A)},
    {S::AudioClass10, "SVA196", 6, {8}, 1, false, 0x41E4, 0x3201, 0x3202, 0, 0, 0, HAL(Hal5063A)},
    {S::AudioClass10, "SVA196", 6, {8}, 1, false, 0x41E4, 0x3402, 0x3402, 0, 0, 0, HAL(Hal5063A)},
    {S::AudioClass10, "SVA196", 6, {8}, 1, false, 0x41E4, 0x3502, 0x3502, 0, 0, 0, HAL(Hal5063A)},
    {S::AudioClass10, "SVA196", 6, {8}, 1, false, 0x2B0D, 0x0168, 0x0168, 0, 0, 0, HAL(Hal5063A)},
    {S::AudioClass10, "SVA196", 6, {8}, 1, false, 0x0C26, 0x0E22, 0x0E22, 0, 0, 0, HAL(Hal5063A)},
    {S::AudioClass10, "SVA196", 6, {8}, 1, false, 0x3837, 0x6045, 0x6045, 0, 0, 0, HAL(Hal5063A)},
    {S::AudioClass10, "SVA196", 6, {8}, 1, false, 0x3837, 0x6047, 0x6047, 0, 0, 0, HAL(Hal5063A)},
    {S::AudioClass10, "SVA196", 6, {8}, 1, false, 0x3837, 0x600A, 0x600A, 0, 0, 0, HAL(Hal5063A)},
    {S::AudioClass10, "SVA196", 6, {8}, 1, false, 0x38A6, 0x0001, 0x0002, 0, 0, 0, HAL(Hal5063A)},
    {S::AudioClass10, "SVA196", 6, {8}, 1, false, 0x38A6, 0x0020, 0x0020, 0, 0, 0, HAL(Hal5063A)},
    {S::AudioClass10, "SVA196", 6, {8}, 1, false, 0, 0, 0xFFFF, 0, 0, 0, HAL(Hal5063)},
    {S::AudioClass10, "SV5063-S", 8, {8}, 1, false, 0, 0, 0xFFFF, 0, 0, 0, HAL(Hal5063C)},
    {S::AudioClass10, "SV5063_Panoramic", 16, {9}, 1, false, 0, 0, 0xFFFF, 0, 0, 0, HAL(Hal5063B)},
    {S::AudioClass10, "SVA201", 6, {8}, 1, false, 0x0D8C, 0x033F, 0x033F, 0, 0, 0, HAL(Hal8315B)},
    {S::AudioClass10, "SVA201", 6, {8}, 1, false, 0x0D8C, 0x0341, 0x0341, 0, 0, 0, HAL(Hal8315A)},
    {S::AudioClass10, "SVA201", 6, {8}, 1, false, 0, 0, 0xFFFF, 0, 0, 0, HAL(Hal8315)},
    {S::AudioClass10, "SVA206", 6, {8}, 1, false, 0, 0, 0xFFFF, 0, 0, 0, HAL(Hal5064)},
    {S::AudioClass10, "SVA206", 6, {9}, 1, false, 0, 0, 0xFFFF, 0, 0, 0, HAL(Hal5248)},
    {S::AudioClass10, "SVA175", 6, {5}, 1, false, 0, 0, 0xFFFF, 0, 0, 0, HAL(Hal410B)},
    {S::AudioClass10, "SVA208", 6, {2}, 1, false, 0, 0, 0xFFFF, 0, 0, 0, HAL(Hal410LX)},
    {S::AudioClass10, nullptr, 0, {}, 0, false, 0, 0, 0xFFFF, 0, 0, 0, HAL(HalUAC10)},

    // USB Audio Class 1.0 without a marker: by the variant code and the ids.
    {S::AudioClass10Unmarked, nullptr, 0, {8}, 1, false, 0x35BB, 0xA006, 0xA069, 0, 0, 0, HAL(HalTVL017X1GHS)},
    {S::AudioClass10Unmarked, nullptr, 0, {8}, 1, false, 0x35BB, 0xB002, 0xB0C7, 0, 0, 0, HAL(HalTVL017X1GHS)},
    {S::AudioClass10Unmarked, nullptr, 0, {8}, 1, false, 0x35BB, 0xB001, 0xB001, 0, 0, 0, HAL(HalTorvel017X1)},
    {S::AudioClass10Unmarked, nullptr, 0, {8}, 1, false, 0, 0, 0xFFFF, 0, 0, 0, HAL(HalSV017X1)},
    {S::AudioClass10Unmarked, nullptr, 0, {}, 0, true, 0x4C4A, 0x1101, 0x1102, 0, 0, 0, HAL(Hal028X1A)},
    {S::AudioClass10Unmarked, nullptr, 0, {}, 0, true, 0x3837, 0x6089, 0x6089, 0, 0, 0, HAL(Hal028X1B)},
    {S::AudioClass10Unmarked, nullptr, 0, {}, 0, true, 0x3837, 0x60C4, 0x60C4, 0, 0, 0, HAL(Hal028X1B)},
    {S::AudioClass10Unmarked, nullptr, 0, {}, 0, true, 0x0D8C, 0x0333, 0x0333, 0, 0, 0, HAL(HalDask028X1)},
    {S::AudioClass10Unmarked, nullptr, 0, {}, 0, true, 0, 0, 0xFFFF, 0, 0, 0, HAL(Hal028X1)},
    // A chip of another code.
    {S::AudioClass10Unmarked, nullptr, 0, {}, 0, false, 0, 0, 0xFFFF, 0, 0, 0, REFUSED},
};
// clang-format on
#undef HAL
#undef HAL_FLAGS
#undef REFUSED
const HalSelectionTable driverTable(driverRows, sizeof(driverRows) / sizeof(driverRows[0]));

std::atomic<const HalSelectionTable*> replacement{nullptr};

// The marker as the device gave it is at most 104 bytes and need not end in a zero.
constexpr size_t selectionMarkerBytes = HalMarkerBytes;
} // namespace

const HalSelectionTable& HalSelectionTable::current()
{
    const HalSelectionTable* table = replacement.load();
    return table ? *table : driverTable;
}

void HalSelectionTable::replace(const HalSelectionTable* table)
{
    replacement.store(table);
}

bool HalSelectionTable::meets(const HalSelectionRow& row, const HalSelectionFacts& facts, NTSTATUS* status)
{
    if (row.marker) {
        if (!facts.marker)
            return false;
        // Within the characters received: a shorter string never matches.
        const size_t length = row.markerLength < selectionMarkerBytes ? row.markerLength : selectionMarkerBytes;
        const size_t received = facts.markerLength ? facts.markerLength : strnlen(facts.marker, selectionMarkerBytes);
        if (received < length || std::strncmp(facts.marker, row.marker, length) != 0)
            return false;
    }
    if (row.noChipCode && facts.hasChipCode)
        return false;
    if (row.chipCodeCount > 0) {
        bool hasCode = facts.hasChipCode;
        uint8_t code = facts.chipCode;
        if (row.codeSource == HalCodeSource::Registers410B) {
            uint8_t high = 0;
            uint8_t low = 0;
            if (!facts.readRegister || !NT_SUCCESS(facts.readRegister(facts.registerContext, 0x20, &high))
                || !NT_SUCCESS(facts.readRegister(facts.registerContext, 0x1A, &low))) {
                *status = STATUS_UNSUCCESSFUL;
                return false;
            }
            hasCode = true;
            code = static_cast<uint8_t>(((high >> 1) & 0x1) << 3 | ((low >> 1) & 0x7));
        }
        if (!hasCode)
            return false;
        bool listed = false;
        for (uint8_t i = 0; i < row.chipCodeCount && i < sizeof(row.chipCodes); ++i)
            listed = listed || row.chipCodes[i] == code;
        if (!listed)
            return false;
    }
    if (row.vendorId != 0 && row.vendorId != facts.vendorId)
        return false;
    if (facts.productId < row.firstProduct || facts.productId > row.lastProduct)
        return false;
    if (row.registerMask != 0) {
        uint8_t value = 0;
        if (!facts.readRegister
            || !NT_SUCCESS(facts.readRegister(facts.registerContext, row.registerNumber, &value))) {
            *status = STATUS_UNSUCCESSFUL;
            return false;
        }
        if ((value & row.registerMask) != row.registerValue)
            return false;
    }
    return true;
}

const HalSelectionRow* HalSelectionTable::find(HalSelectionStage stage, const HalSelectionFacts& facts,
    NTSTATUS* status) const
{
    NTSTATUS ignored = STATUS_SUCCESS;
    if (!status)
        status = &ignored;
    *status = STATUS_NOT_FOUND;
    for (size_t i = 0; i < m_count; ++i) {
        const HalSelectionRow& row = m_rows[i];
        if (row.stage != stage)
            continue;
        if (meets(row, facts, status)) {
            *status = STATUS_SUCCESS;
            return &row;
        }
        if (*status == STATUS_UNSUCCESSFUL)
            return nullptr;
    }
    return nullptr;
}

const HalSelectionRow* HalSelectionTable::choose(const HalSelectionFacts& facts, NTSTATUS* status) const
{
    NTSTATUS ignored = STATUS_SUCCESS;
    if (!status)
        status = &ignored;
    const HalSelectionRow* row = find(HalSelectionStage::FixedDevice, facts, status);
    if (!row && *status != STATUS_UNSUCCESSFUL) {
        if (facts.audioControlProtocol == 0x20)
            row = find(HalSelectionStage::AudioClass20, facts, status);
        else if (facts.audioControlProtocol == 0)
            row = find(facts.marker ? HalSelectionStage::AudioClass10 : HalSelectionStage::AudioClass10Unmarked,
                facts, status);
    }
    if (!row)
        *status = STATUS_UNSUCCESSFUL;
    return row;
}
