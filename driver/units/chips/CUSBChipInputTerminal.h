#pragma once
// What the chips' own microphone terminals share: one terminal type,
// Microphone (7), a fixed pink 3.5 mm jack at the rear in place of the
// device's jack list, the type kept in "UACUnit<id>". The per-chip family
// still reads the device's jack list at start (kept, never reported; a
// failing request is no error); the 028X1 family sends nothing. A non-zero
// "SetJackConnect" marks the jack connected.
#include "CUSB10InputTerminalUnit.h"

class CUSBChipInputTerminal : public CUSB10InputTerminalUnit
{
public:
    static constexpr uint32_t maxTypes = 4;

    // readsDeviceJacks: the per-chip family; unlistedStatus: what the jack
    // operations answer for an entry without a jack (the 028X1 family fails).
    CUSBChipInputTerminal(IUnknown* outer, uint32_t index, const char* className, uint32_t chipTag,
        bool readsDeviceJacks, NTSTATUS unlistedStatus = STATUS_SUCCESS);
    ~CUSBChipInputTerminal() override;

    // Appends Microphone, then the UAC 1.0 input terminal's Init.
    NTSTATUS Init(const uint8_t* descriptor, CHalBase* hal) override;
    const char* unitClassName() const override { return m_className; }

    NTSTATUS GetTerminalTypeCurrentValue(uint32_t* type) override;
    NTSTATUS GetTerminalTypeCount(uint32_t* count) override;
    NTSTATUS GetTerminalTypeValueArray(uint32_t* types) override;
    NTSTATUS SetTerminalTypeValue(uint32_t type) override;
    NTSTATUS GetJackCountOfType(uint32_t* count, uint32_t typeIndex) override;
    NTSTATUS GetJackDescriptionOfType(uint32_t size, JackRecord* records, uint32_t typeIndex) override;

    uint32_t deviceJackCount() const { return m_deviceJackCount; }

protected:
    NTSTATUS initInputTerminal(CHalBase* hal) override;

private:
    const char* m_className;
    uint32_t m_chipTag;
    bool m_readsDeviceJacks;
    NTSTATUS m_unlistedStatus;
    uint32_t m_currentType = 0;
    uint32_t m_typeCount = 0;
    uint32_t m_types[maxTypes] = {};
    uint32_t m_deviceJackCount = 0;
    JackRecord* m_deviceJacks = nullptr;
};
