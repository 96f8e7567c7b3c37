#pragma once
// What the chips' own output terminals share, on the UAC 1.0 output terminal:
// a short list of their own terminal types (the one the parse gives, for
// some chips also S/PDIF), the current type kept in "UACUnit<id>" (nothing is
// sent to the device when it changes), fixed green 3.5 mm jacks instead of
// the device's jack lists, and the chip's DSP unit as one more node. The
// behaviours:
// - ByDescriptor (410B, 410LX, 017X1): the current type from wTerminalType,
//   one output node per own type with a record that is all zero but its
//   first word; no request at start.
// - Selectable (8315, 5063, 5064, 5248), Speaker5061: the stored type, or the
//   device's active type with "INITOTTYPEBYSEL"; an unexpected descriptor or
//   device type fails the start; the device's type list drives the nodes,
//   each with the hardware class's record of the current type. The 5061
//   speaker reports four jacks (front, centre/LFE, back, side).
// - Chip028X1, Pelmar028X1: as Selectable, the nodes' records per device
//   type; a type without a jack answers STATUS_UNSUCCESSFUL.
#include "CUSB10OutputTerminalUnit.h"

enum class ChipOutputBehaviour : uint8_t { ByDescriptor, Selectable, Speaker5061, Chip028X1, Pelmar028X1 };

// The DSP unit a chip output terminal creates behind its nodes.
enum class ChipOutputDsp : uint8_t {
    None,
    VirtualSurround410B,
    VirtualSurround410LX,
    SurroundHeadPhone8315,
    SurroundHeadPhone028X1,
    SurroundHeadPhonePelmar,
};

class CUSBChipOutputTerminal : public CUSB10OutputTerminalUnit
{
public:
    static constexpr uint32_t maxOwnTypes = 3;

    CUSBChipOutputTerminal(IUnknown* outer, uint32_t index, const char* className, uint32_t chipTag,
        ChipOutputBehaviour behaviour, ChipOutputDsp dsp, uint32_t recordWord = 0);

    // The 410B kind: Headphone with the headphone flag, else Speaker, and S/PDIF with its flag.
    NTSTATUS InitByFlags(const uint8_t* descriptor, CHalBase* hal, bool spdif, bool headphone);
    // The 8315 kind: the one type and the surround flag.
    NTSTATUS InitByType(const uint8_t* descriptor, CHalBase* hal, uint32_t terminalType, uint32_t surround);

    const char* unitClassName() const override { return m_className; }
    uint32_t surroundFlag() const { return m_surround; }
    // Registers the terminal's DSP unit as one of its nodes.
    NTSTATUS registerDspNode(IAudioUnit* node) { return registerNode(node); }
    ChipOutputBehaviour behaviour() const { return m_behaviour; }

    NTSTATUS GetTerminalTypeCount(uint32_t* count) override;
    NTSTATUS GetTerminalTypeValueArray(uint32_t* types) override;
    NTSTATUS SetTerminalTypeValue(uint32_t type) override;
    NTSTATUS GetJackCountOfType(uint32_t* count, uint32_t typeIndex) override;
    NTSTATUS GetJackDescriptionOfType(uint32_t size, JackRecord* records, uint32_t typeIndex) override;

protected:
    NTSTATUS initOutputTerminal(CHalBase* hal) override;
    void endpointRecordOf(CHalBase* hal, uint32_t typeIndex, EndpointRecord* record) override;
    // A node beyond the own list stands for the device's type at its index.
    uint32_t nodeType(uint32_t typeIndex) override
    {
        return typeIndex < m_ownTypeCount || typeIndex >= m_typeCount ? 0 : m_types[typeIndex];
    }

private:
    void appendType(uint32_t type);
    // The driver's type of a USB output type this behaviour takes (0: refused).
    uint32_t takenType(uint16_t usbType) const;
    NTSTATUS initSelectable(CHalBase* hal);
    // The chip's DSP unit with the next node id, registered (CUSBChipOutputTerminalDsp.cpp).
    NTSTATUS createDspUnit(CHalBase* hal);
    uint32_t jackCount(uint32_t typeIndex) const;

    const char* m_className;
    uint32_t m_chipTag;
    ChipOutputBehaviour m_behaviour;
    ChipOutputDsp m_dsp;
    uint32_t m_recordWord;
    uint32_t m_surround = 0;
    uint32_t m_ownTypeCount = 0;
    uint32_t m_ownTypes[maxOwnTypes] = {};
};
