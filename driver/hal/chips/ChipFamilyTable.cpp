/*
 * Answers what a chip class is and which feature values it reports, from three constant tables.
 * row() uses the ChipClass as an index into familyRows, so the order of the rows is part of the
 * contract. record() and row8251() scan their tables from the top and return the first row that
 * fits, where -1 in a record row and vendor 0 in an 8251 row accept any value. The results refer
 * to the constant tables themselves, so a caller frees nothing.
 */
#include "ChipFamilyTable.h"

#include "KernelPool.h"

namespace {
using P = ChipProbe;
using A = ChipControlParse;
// A tag used by more than one row is named here, and a tag of a single row is written in that row.
// Classes that share an object tag cannot be told apart by it: tag8315 stands for three of them.
constexpr uint32_t uac1 = PoolTag("UAC1");
constexpr uint32_t uac2 = PoolTag("UAC2");
constexpr uint32_t tag028 = PoolTag("08x2");
constexpr uint32_t tag5063 = PoolTag("5063");
constexpr uint32_t tag8315 = PoolTag("8315");
constexpr uint32_t tag8427 = PoolTag("8427");
constexpr uint32_t tag017 = PoolTag("07X1");
// The three bits together give 0x7. Rows with fewer outputs spell out their own set, such as 0x3
// for speaker and headphone without the headset.
constexpr uint8_t out028 = ChipOutSpeaker | ChipOutHeadphone | ChipOutHeadset;

// clang-format off
const ChipFamilyRow familyRows[] = {
    // id, name, object tag, unit tag, probe, flags, control, unit prefix, render, capture, period, by count,
    // 48 kHz, mixer mute, IAudioHal, switch, own start, delay, records by table, 028X1 outputs, feature unit
    {ChipClass::C410B, "CHal410B", PoolTag("410B"), uac1, P::RegisterFlags, 0, A::Speaker410B, "410B",
        "C410BRender", nullptr, 0, false, true, false, false, false, true, 0, false, 0, nullptr},
    {ChipClass::C410LX, "CHal410LX", PoolTag("410L"), uac1, P::RegisterFlags, 0, A::Speaker410B, "410LX",
        "C410BRender", nullptr, 0, false, true, false, false, false, true, 15, false, 0, nullptr},
    {ChipClass::C8251, "CHal8251", PoolTag("8251"), uac1, P::ByVariantCode, 0, A::FeatureOnly8251, "8251",
        "C410LXRender", nullptr, 0, false, false, false, false, false, false, 0, false, 0, "CUSB8251FeatureUnit"},
    {ChipClass::SV017X1, "CHalSV017X1", tag017, uac1, P::FixedFlags, 0x3E02A4, A::Chip017X1, "017X1",
        "C410LXRender", nullptr, 0, false, false, false, true, false, false, 0, false, 0, "CUSB8251FeatureUnit"},
    {ChipClass::TVL017X1GHS, "CHalTVL017X1GHS", tag017, uac1, P::FixedFlags, 0x3E02A4, A::Chip017X1Selector,
        "017X1", "C410LXRender", nullptr, 0, false, false, false, true, false, false, 0, false, 0,
        "CUSB8251FeatureUnit"},
    {ChipClass::Torvel017X1, "CHalTorvel017X1", tag017, uac1, P::FixedFlags, 0x3A02A4, A::Chip017X1Selector,
        "017X1", "C410LXRender", nullptr, 0, false, false, false, true, false, false, 0, false, 0,
        "CUSB8251FeatureUnit"},
    {ChipClass::C8315, "CHal8315", tag8315, tag8315, P::Plain, 0, A::OutputTypes8315, "8315", "C8315Render",
        "C8315Capture", 0, false, false, false, false, false, false, 0, true, 0, nullptr},
    {ChipClass::C8315A, "CHal8315A", tag8315, tag8315, P::Plain, 0, A::OutputTypes8315, "8315", "C8315Render",
        "C8315Capture", 0, false, false, false, false, false, false, 0, true, 0, nullptr},
    {ChipClass::C8315B, "CHal8315B", tag8315, tag8315, P::Plain, 0, A::OutputTypes8315, "8315", "C8315Render",
        "C8315Capture", 0, false, false, false, false, false, false, 0, true, 0, nullptr},
    {ChipClass::C5061, "CHal5061", PoolTag("5061"), PoolTag("5061"), P::Plain, 0, A::Outputs5061, "5061",
        "C5061Render", nullptr, 5, true, false, false, false, false, false, 0, true, 0, nullptr},
    {ChipClass::C5063, "CHal5063", tag5063, tag5063, P::Plain, 0, A::OutputTypes8315, "5063", "C5063Render",
        "C5063Capture", 0, true, false, true, false, false, false, 0, true, 0, nullptr},
    {ChipClass::C5063A, "CHal5063A", tag5063, tag5063, P::Plain, 0, A::OutputTypes8315, "5063", "C5063Render",
        "C5063Capture", 0, true, false, true, false, false, false, 0, true, 0, nullptr},
    {ChipClass::C5063B, "CHal5063B", tag5063, tag5063, P::Plain, 0, A::OutputTypes8315, "5063", "C5063Render",
        "C5063Capture", 0, true, false, true, false, false, false, 0, true, 0, nullptr},
    {ChipClass::C5063C, "CHal5063C", tag5063, tag5063, P::Plain, 0, A::OutputTypes8315, "5063", "C5063Render",
        "C5063Capture", 0, true, false, true, false, false, false, 0, true, 0, nullptr},
    {ChipClass::C5063D, "CHal5063D", tag5063, tag5063, P::Plain, 0, A::OutputTypes8315, "5063", "C5063Render",
        "C5063Capture", 0, true, false, true, false, false, false, 0, true, 0, nullptr},
    {ChipClass::C5063E, "CHal5063E", tag5063, tag5063, P::Plain, 0, A::OutputTypes8315, "5063", "C5063Render",
        "C5063Capture", 0, true, false, true, false, false, false, 0, true, 0, nullptr},
    {ChipClass::C028X1, "CHal028X1", tag028, uac1, P::PlainWithoutHook, 0, A::Chip028X1, "028X1", "C028X1Render",
        "C028X1Capture", 0, true, false, false, false, true, false, 0, true, out028, "CUSBSV028X1FeatureUnit"},
    {ChipClass::C028X1A, "CHal028X1A", tag028, uac1, P::PlainWithoutHook, 0, A::Chip028X1, "028X1",
        "C028X1Render", "C028X1Capture", 0, true, false, false, false, true, false, 0, true, out028,
        "CUSBSV028X1FeatureUnit"},
    {ChipClass::SV028X1, "CHalSV028X1", tag028, uac1, P::PlainWithoutHook, 0, A::Chip028X1, "028X1",
        "C028X1Render", "C028X1Capture", 0, true, false, false, false, true, false, 0, true, out028, nullptr},
    {ChipClass::Pelmar028X1, "CHalPelmar028X1", tag028, uac1, P::PlainWithoutHook, 0, A::Chip028X1,
        "Pelmar028X1", "C028X1Render", nullptr, 0, true, false, false, false, true, false, 0, true,
        ChipOutHeadphone, nullptr},
    {ChipClass::C028X1B, "CHal028X1B", tag028, uac1, P::PlainWithoutHook, 0, A::Chip028X1, "028X1",
        "C028X1Render", "C028X1Capture", 0, true, false, false, false, false, false, 0, true,
        ChipOutSpeaker | ChipOutHeadphone, "CUSBSV028X1FeatureUnit"},
    {ChipClass::Dask028X1, "CHalDask028X1", tag028, uac1, P::PlainWithoutHook, 0, A::Chip028X1, "028X1",
        "C028X1Render", "C028X1Capture", 0, true, false, false, false, true, false, 0, true, ChipOutHeadphone,
        "CUSBDask028X1FeatureUnit"},
    {ChipClass::C5064, "CHal5064", PoolTag("5064"), PoolTag("5064"), P::Plain, 0, A::OutputTypes8315, "5064",
        "C5064Render", "C5064Capture", 0, true, false, true, false, false, false, 0, true, 0, nullptr},
    {ChipClass::C5248, "CHal5248", PoolTag("5248"), PoolTag("5248"), P::Plain, 0, A::OutputTypes8315, "5248",
        "C5248Render", "C5248Capture", 0, true, false, true, false, false, false, 0, true, 0, nullptr},
    {ChipClass::C8427X1, "CHal8427X1", tag8427, uac2, P::Uac20Flags, 0, A::Uac20Chip8427X1, "8427X1",
        "CWT8427X1Render", nullptr, 5, false, false, false, false, false, false, 0, false, 0,
        "CUSB8427X1FeatureUnit"},
    {ChipClass::KPM8427X1GHS, "CHalKPM8427X1GHS", tag8427, uac2, P::Uac20Flags, 0, A::Uac20Chip8427X1, "8427X1",
        "CWT8427X1Render", nullptr, 5, false, false, false, false, false, false, 0, false, 0,
        "CUSB8427X1FeatureUnit"},
    {ChipClass::QNR8427X1S21PROMAX, "CHalQNR8427X1S21PROMAX", tag8427, uac2, P::Uac20Flags, 0,
        A::Uac20Chip8427X1, "8427X1", "CWT8427X1Render", nullptr, 5, false, false, false, false, false, false, 0,
        false, 0, "CUSB8427X1FeatureUnit"},
    {ChipClass::QNR8427X1S21U, "CHalQNR8427X1S21U", tag8427, uac2, P::Uac20Flags, 0, A::Uac20Chip8427X1,
        "8427X1", "CWT8427X1Render", nullptr, 5, false, false, false, true, false, false, 0, false, 0,
        "CUSB8427X1FeatureUnit"},
    {ChipClass::C8427X2, "CHal8427X2", tag8427, uac2, P::Uac20Generic, 0, A::Uac20Generic, "8427X2",
        "CWT8427X2Render", nullptr, 0, false, false, false, false, false, false, 0, false, 0, nullptr},
};
// This compares the number of rows with Count and does not see their order. A new class needs its
// row at the same position as its enumerator, or row() hands out the values of a neighbour.
static_assert(sizeof(familyRows) / sizeof(familyRows[0]) == static_cast<size_t>(ChipClass::Count),
    "one row per chip class");

// A class becomes one bit so that a record row can name several classes at once: C8315 is
// enumerator 6 and C8315A is 7, so their shared rows carry 0x40 | 0x80 = 0xC0.
constexpr uint64_t b(ChipClass id) { return ChipFamilyTable::bit(id); }
// The six classes are enumerators 16 to 21, which makes the mask 0x3F0000. A new class of this
// family matches no record row until its bit is added here.
constexpr uint64_t family028 = b(ChipClass::C028X1) | b(ChipClass::C028X1A) | b(ChipClass::SV028X1)
    | b(ChipClass::Pelmar028X1) | b(ChipClass::C028X1B) | b(ChipClass::Dask028X1);
// Short names for the direction column. record() turns every direction other than EndpointCapture
// into ren, so a row with a third value would never match.
constexpr uint32_t cap = EndpointCapture;
constexpr uint32_t ren = 0;

// Every class whose family row answers records by table has rows here, and the other classes have
// none. Where a row names an interface or a terminal type, other values do not match it: C5063
// gets 2 render channels on interface 1 and 8 on interface 4, and interface 2 gets null. A row
// with -1 must stand below a more specific one for the same class and direction, or it hides that
// one.
const ChipRecordRow recordRows[] = {
    {b(ChipClass::C8315) | b(ChipClass::C8315A), cap, -1, -1, 0x20000, 0},
    {b(ChipClass::C8315) | b(ChipClass::C8315A), ren, -1, -1, 0x3C0024, 0},
    {b(ChipClass::C8315B), cap, -1, -1, 0x3E000, 0},
    {b(ChipClass::C8315B), ren, -1, -1, 0x3C0024, 0},
    {b(ChipClass::C5061), cap, -1, TerminalMicrophone, 0x4020000, 0},
    {b(ChipClass::C5061), ren, -1, TerminalSpeaker, 0x3C0024, 0},
    {b(ChipClass::C5061), ren, -1, TerminalHeadphone, 0x4000000, 0},
    {b(ChipClass::C5063), cap, 1, -1, 0x4020000, 0},
    {b(ChipClass::C5063), ren, 1, -1, 0x4000000, 2},
    {b(ChipClass::C5063), ren, 4, -1, 0x3C0024, 8},
    {b(ChipClass::C5063A) | b(ChipClass::C5063D) | b(ChipClass::C5063E), cap, 1, -1, 0x4020000, 0},
    {b(ChipClass::C5063A) | b(ChipClass::C5063D) | b(ChipClass::C5063E), ren, 1, -1, 0x3C0024, 8},
    {b(ChipClass::C5063B), cap, -1, -1, 0x4020000, 0},
    {b(ChipClass::C5063B), ren, -1, -1, 0x3C0004, 8},
    {b(ChipClass::C5063C), cap, 1, -1, 0x4020000, 0},
    {b(ChipClass::C5063C), ren, 1, -1, 0, 8},
    {family028, cap, -1, -1, 0x20200, 0},
    {family028, ren, -1, -1, 0x3C00A4, 0},
    {b(ChipClass::C5064) | b(ChipClass::C5248), cap, -1, -1, 0x4020000, 0},
    {b(ChipClass::C5064) | b(ChipClass::C5248), ren, -1, -1, 0x3C0024, 8},
};

// Both product bounds are inclusive. For vendor 0x2B0D, product 0x0086 lies between the two ranges
// and has its own row, while 0x0085 is in none of them and drops to the last row. That row takes
// any vendor and product, so it has to stay at the end; rows below it would never be reached.
const Chip8251Row rows8251[] = {
    {0x17EF, 0x6073, 0x6073, 0x3E0084, 0x41},
    {0x264A, 0x5003, 0x5003, 0x3E0084, 0},
    {0x2B0D, 0x0080, 0x0084, 0x3E0084, 0x40},
    {0x2B0D, 0x0087, 0x008F, 0x3E0084, 0x40},
    {0x2B0D, 0x0086, 0x0086, 0x3E1080, 0},
    {0x0D8C, 0x0161, 0x0161, 0x3E0084, 0x40},
    {0x0D8C, 0x0166, 0x0166, 0x3E0084, 0x40},
    {0x2D99, 0x0024, 0x0024, 0x3E0084, 0x40},
    {0x12CF, 0x0801, 0x0801, 0x3E0084, 0x40},
    {0x0D62, 0x2192, 0x2192, 0x3E0284, 0},
    {0x0D8C, 0x032A, 0x032A, 0x3E1084, 0},
    {0, 0, 0xFFFF, 0x3E1084, 0},
};
// clang-format on
} // namespace

// Precondition: id is a real class, not Count, as the index is not checked. Torvel017X1 is
// enumerator 5 and gets the sixth row, with probe flags 0x3A02A4 where the two rows before it have
// 0x3E02A4. createChipHal() reads the object tag through this before the object exists.
const ChipFamilyRow& ChipFamilyTable::row(ChipClass id)
{
    return familyRows[static_cast<size_t>(id)];
}

const ChipRecordRow* ChipFamilyTable::record(ChipClass id, uint32_t direction, uint8_t acInterface,
    uint32_t terminalType)
{
    const uint32_t wanted = direction == EndpointCapture ? cap : ren;
    for (const ChipRecordRow& r : recordRows) {
        if (!(r.classes & bit(id)) || r.direction != wanted)
            continue;
        // A negative field accepts any interface. acInterface is 8 bits wide and widens to a
        // non-negative int, so interface 0 is a value a row can ask for.
        if (r.acInterface >= 0 && r.acInterface != acInterface)
            continue;
        // The sign is tested before the cast, since -1 as an unsigned number would be 0xFFFFFFFF
        // and match only that terminal type instead of all.
        if (r.terminalType >= 0 && static_cast<uint32_t>(r.terminalType) != terminalType)
            continue;
        return &r;
    }
    return nullptr;
}

const Chip8251Row& ChipFamilyTable::row8251(uint16_t vendorId, uint16_t productId)
{
    for (const Chip8251Row& r : rows8251)
        if ((r.vendorId == 0 || r.vendorId == vendorId) && productId >= r.firstProduct && productId <= r.lastProduct)
            return r;
    // The last row covers 0 to 0xFFFF for any vendor, so the loop already returns it; this line
    // names the same row and gives every path a result.
    return rows8251[sizeof(rows8251) / sizeof(rows8251[0]) - 1];
}
