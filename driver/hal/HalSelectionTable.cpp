#include "HalSelectionTable.h"

#include "CHalUAC10.h"
#include "CHalUAC20.h"

#include <atomic>
#include <cstring>

namespace {
// The driver's own rows, in the order their conditions are tried: a USB Audio
// Class 2.0 device with any marker or none, and a 1.0 device whose marker
// names no chip, get the generic classes. The per-chip rows join before them.
const HalSelectionRow driverRows[] = {
    {HalSelectionStage::AudioClass20, nullptr, 0, {}, 0, false, 0, 0, 0xFFFF, 0, 0, 0, CHalUAC20::create,
        STATUS_SUCCESS, 0, "CHalUAC20"},
    {HalSelectionStage::AudioClass10, nullptr, 0, {}, 0, false, 0, 0, 0xFFFF, 0, 0, 0, CHalUAC10::create,
        STATUS_SUCCESS, 0, "CHalUAC10"},
};
const HalSelectionTable driverTable(driverRows, sizeof(driverRows) / sizeof(driverRows[0]));

std::atomic<const HalSelectionTable*> replacement{nullptr};

// The marker as the device gave it is at most 104 bytes and need not end in a zero.
constexpr size_t markerBytes = HalMarkerBytes;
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
        const size_t length = row.markerLength < markerBytes ? row.markerLength : markerBytes;
        if (std::strncmp(facts.marker, row.marker, length) != 0)
            return false;
    }
    if (row.noChipCode && facts.hasChipCode)
        return false;
    if (row.chipCodeCount > 0) {
        if (!facts.hasChipCode)
            return false;
        bool listed = false;
        for (uint8_t i = 0; i < row.chipCodeCount && i < sizeof(row.chipCodes); ++i)
            listed = listed || row.chipCodes[i] == facts.chipCode;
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
