#pragma once
// The choice of the hardware class that drives a USB audio function, kept as
// one table of rows. The adapter gathers what it knows of the device (the
// AudioControl protocol, the chip maker's marker string, the chip variant
// code, the vendor and product) and asks the table stage by stage: the fixed
// devices before any marker is read, then the rows of the device's audio
// class. The first row of the stage whose conditions all hold decides: its
// factory creates the class, or the row fails the start with its status.
#include "DriverInterfaces.h"

#include <cstddef>

// The most a marker string holds as the device gave it.
constexpr size_t HalMarkerBytes = 104;

// What the selection knows of the device.
struct HalSelectionFacts
{
    uint16_t vendorId;
    uint16_t productId;
    uint8_t audioControlProtocol; // 0 USB Audio Class 1.0, 0x20 2.0
    uint8_t audioControlInterface;
    // The marker string as read (at most 104 bytes), null when none could be read.
    const char* marker;
    bool hasChipCode;
    uint8_t chipCode;
    // Reads one chip register; null when the device has none to read.
    NTSTATUS (*readRegister)(void* context, uint8_t registerNumber, uint8_t* value);
    void* registerContext;
};

// Creates a hardware class aggregated under the adapter and hands out its
// non-delegating IUnknown with one reference; STATUS_INSUFFICIENT_RESOURCES
// when the pool has no room for it.
using HalFactory = NTSTATUS (*)(INonDelegatingUnknown** hal, IUnknown* adapter, const HalSelectionFacts& facts);

enum class HalSelectionStage : uint8_t {
    FixedDevice, // by vendor and product, before any marker is read
    AudioClass20,
    AudioClass10, // a marker was read
    AudioClass10Unmarked, // no marker could be read
};

// What a chosen row asks of the adapter besides creating the class.
constexpr uint32_t HalRowSuspendDisallowed = 0x1; // no selective suspend for the device
constexpr uint32_t HalRowRegisterSteps = 0x2; // the chip's register steps before the class is created

struct HalSelectionRow
{
    HalSelectionStage stage;
    // The marker's first markerLength characters, compared with regard to
    // case; null matches any marker.
    const char* marker;
    uint8_t markerLength;
    // The chip variant codes the row takes (chipCodeCount 0: any code or none);
    // noChipCode: only a chip that reports none.
    uint8_t chipCodes[4];
    uint8_t chipCodeCount;
    bool noChipCode;
    // 0 matches any vendor; the products firstProduct..lastProduct (0..0xFFFF: any).
    uint16_t vendorId;
    uint16_t firstProduct;
    uint16_t lastProduct;
    // When registerMask is not 0: (register AND registerMask) must equal
    // registerValue; a failed read fails the selection with STATUS_UNSUCCESSFUL.
    uint8_t registerNumber;
    uint8_t registerMask;
    uint8_t registerValue;
    // The class, or null: the row fails the start with failure.
    HalFactory factory;
    NTSTATUS failure;
    uint32_t flags;
    // The class's name, for traces.
    const char* className;
};

class HalSelectionTable
{
public:
    constexpr HalSelectionTable(const HalSelectionRow* rows, size_t count)
        : m_rows(rows)
        , m_count(count)
    {
    }

    // The first row of the stage that the device meets, or null (status
    // STATUS_NOT_FOUND; STATUS_UNSUCCESSFUL when a register could not be read).
    const HalSelectionRow* find(HalSelectionStage stage, const HalSelectionFacts& facts, NTSTATUS* status) const;
    // The row that decides for the device: the fixed devices first, then the
    // stage of its audio class (1.0 split by whether a marker was read). Null
    // (STATUS_UNSUCCESSFUL) when none decides or the protocol is neither 1.0 nor 2.0.
    const HalSelectionRow* choose(const HalSelectionFacts& facts, NTSTATUS* status) const;
    size_t count() const { return m_count; }

    // The table the adapter chooses by: the driver's own, or one that a test
    // put in its place (null gives the driver's own back).
    static const HalSelectionTable& current();
    static void replace(const HalSelectionTable* table);

private:
    const HalSelectionRow* m_rows;
    size_t m_count;

    static bool meets(const HalSelectionRow& row, const HalSelectionFacts& facts, NTSTATUS* status);
};
