#pragma once
// The audio function of a simulated USB Audio Class 2.0 headset behind a
// SimUsbDevice: it reads the device's AudioControl descriptors and answers
// the class requests CUR, RANGE and MEM per entity, control and channel:
// a clock source's sampling-frequency RANGE (its subranges, discrete or
// continuous), its CUR (a rate outside them is refused) and its validity;
// feature-unit CUR of the controls the descriptor or the vendor block lists,
// their RANGE in the 5-byte (one-byte controls) or 8-byte layout (any number
// of subranges), MEM of the vendor block; a selector's CUR; a terminal's
// types (RANGE of control 8), its current type (CUR of control 8, also
// written through the vendor function), the jack list of the current type
// (CUR of control 2, channel 0xFF) and its connector state (channel 0). Two-
// byte CUR reads of vendor controls are answered through the vendor function
// too. Anything it has no answer for stalls. Changes go out as 6-byte
// interrupt messages on the status endpoint; a power-down forgets every value.
#include "SimHeadsetTerminals.h"
#include "SimUsbDevice.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class SimUac20Headset
{
public:
    struct Subrange
    {
        int32_t minimum;
        int32_t maximum;
        int32_t resolution;
    };
    using Jack = SimHeadsetJack;

    static std::shared_ptr<SimUac20Headset> attach(SimUsbDevice& device, const std::vector<uint8_t>& configuration,
        uint8_t statusEndpoint);

    // A clock's subranges (discrete rates: minimum == maximum, resolution 0).
    void setClockRanges(uint8_t clock, std::vector<Subrange> ranges);
    void setClockRates(uint8_t clock, const std::vector<uint32_t>& rates);
    uint32_t clockRate(uint8_t clock) const;
    void setClockValid(uint8_t clock, uint8_t valid);
    // A rate the clock lists but refuses to run at.
    void refuseClockRate(uint8_t clock, uint32_t rate);
    // The bitmap the valid-alternate-settings request of a streaming
    // interface answers (by default every setting the interface has).
    void setValidAlternateSettings(uint8_t interface, uint8_t bitmap);

    void setValue(uint8_t entity, uint8_t control, uint8_t channel, int32_t value);
    int32_t value(uint8_t entity, uint8_t control, uint8_t channel) const;
    // The RANGE answer of a feature-unit control (all channels).
    void setRanges(uint8_t entity, uint8_t control, std::vector<Subrange> ranges);
    void setSelection(uint8_t entity, uint8_t selection);
    uint8_t selection(uint8_t entity) const;
    // The vendor block: its bytes as MEM reads them (the length word at 16-17 is the caller's).
    void setVendorBlock(uint8_t entity, std::vector<uint8_t> block);
    // A block whose length word is 18 + 4 x maps and whose maps follow.
    static std::vector<uint8_t> vendorBlock(const std::vector<uint32_t>& maps);

    void setTypeList(uint8_t terminal, std::vector<uint16_t> types);
    void setCurrentType(uint8_t terminal, uint16_t type);
    uint16_t currentType(uint8_t terminal) const;
    void setJacks(uint8_t terminal, uint16_t type, std::vector<Jack> jacks);
    void setConnectedMask(uint8_t terminal, uint32_t mask);

    // The 6-byte interrupt message of a CUR change of the entity's control and channel.
    void reportChange(uint8_t entity, uint8_t control, uint8_t channel);
    void powerDown();

private:
    struct Entity
    {
        uint8_t subtype = 0;
        std::vector<uint32_t> controls; // a feature unit's 32-bit maps, master first
        uint8_t inputs = 0;
        uint16_t terminalType = 0;
    };

    SimUac20Headset(SimUsbDevice& device, uint8_t statusEndpoint);
    void readDescriptors(const std::vector<uint8_t>& configuration);
    bool hasControl(uint8_t entityId, const Entity& entity, uint8_t control, uint8_t channel) const;
    NTSTATUS request(const SimUsbControlSetup& setup, std::vector<uint8_t>& data, bool vendor);
    NTSTATUS clockRequest(uint8_t id, const SimUsbControlSetup& setup, std::vector<uint8_t>& data);
    NTSTATUS terminalRequest(uint8_t id, const Entity& entity, const SimUsbControlSetup& setup,
        std::vector<uint8_t>& data, bool vendor);
    NTSTATUS featureRequest(uint8_t id, const Entity& entity, const SimUsbControlSetup& setup,
        std::vector<uint8_t>& data, bool vendor);

    SimUsbDevice& m_device;
    uint8_t m_statusEndpoint;
    uint8_t m_interface = 0;
    mutable std::mutex m_lock;
    std::map<uint8_t, Entity> m_entities;
    std::map<uint32_t, int32_t> m_values; // entity << 16 | control << 8 | channel
    std::map<uint32_t, std::vector<Subrange>> m_ranges; // entity << 8 | control
    std::map<uint8_t, std::vector<Subrange>> m_clockRanges;
    std::map<uint8_t, uint32_t> m_clockRates;
    std::map<uint8_t, uint8_t> m_clockValid;
    std::map<uint8_t, uint32_t> m_refusedRates;
    std::map<uint8_t, uint8_t> m_selections;
    std::map<uint8_t, std::vector<uint8_t>> m_vendorBlocks;
    SimHeadsetTerminals m_terminals;
    std::map<uint8_t, uint8_t> m_validAlternates; // streaming interface -> bitmap of settings
};
