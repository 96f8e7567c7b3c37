#pragma once
// The audio function of a simulated USB Audio Class 1.0 headset behind a
// SimUsbDevice: it reads the device's AudioControl descriptors and answers,
// per entity and channel, SET_CUR and GET_CUR of the feature units' controls
// (only those the descriptor lists), GET_MIN, GET_MAX and GET_RES, GET_MEM of
// a vendor block, the selector's CUR, and the vendor terminal requests of
// these headsets: the type list (0x86), the active type (0x81 IN) and the
// selection (0x81 OUT), the jack list of the selected type and the connector
// state. Anything it has no answer for stalls. Changes and plugs go out on
// the status endpoint; a power-down forgets every value. The device records
// every setup packet (SimUsbDevice::requests).
#include "SimHeadsetTerminals.h"
#include "SimUsbDevice.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class SimUac10Headset
{
public:
    struct Range
    {
        int16_t minimum;
        int16_t maximum;
        int16_t resolution;
    };
    using Jack = SimHeadsetJack;

    // Installs the handlers on the device (its configuration descriptor given
    // again); the state lives as long as the device's handlers.
    static std::shared_ptr<SimUac10Headset> attach(SimUsbDevice& device, const std::vector<uint8_t>& configuration,
        uint8_t statusEndpoint = 0x81);

    // Values of a control on a channel entry; the range of a control (every channel).
    void setValue(uint8_t entity, uint8_t control, uint8_t channel, int16_t value);
    int16_t value(uint8_t entity, uint8_t control, uint8_t channel) const;
    void setRange(uint8_t entity, uint8_t control, Range range);
    void setSelection(uint8_t entity, uint8_t selection);
    uint8_t selection(uint8_t entity) const;
    // A vendor block read with GET_MEM (none: GET_MEM stalls).
    void setVendorBlock(uint8_t entity, std::vector<uint8_t> block);

    // A terminal with a type list (USB terminal types), the active one, the
    // jacks of each type and the connected channels.
    void setTypeList(uint8_t terminal, std::vector<uint16_t> types);
    // The active type answered (also for a terminal without a type list, as
    // the chip headsets answer it; any value, one the driver does not expect too).
    void setActiveType(uint8_t terminal, uint16_t type);
    // The active-type request of the terminal stalls (after the given number of answered reads).
    void refuseActiveType(uint8_t terminal, int afterReads = 0);
    uint16_t activeType(uint8_t terminal) const;
    void setJacks(uint8_t terminal, uint16_t type, std::vector<Jack> jacks);
    void setConnectedMask(uint8_t terminal, uint32_t mask);

    // A status message for the entity (a value changed or a plug) on the status endpoint.
    void reportChange(uint8_t entity);
    // Power goes: every value, selection and active type returns to its default.
    void powerDown();

private:
    struct Entity
    {
        uint8_t subtype = 0;
        uint8_t controlSize = 0;
        std::vector<uint8_t> controls; // bmaControls, controlSize bytes per channel entry
        uint8_t inputs = 0;
    };

    explicit SimUac10Headset(SimUsbDevice& device, uint8_t statusEndpoint);
    void readDescriptors(const std::vector<uint8_t>& configuration);
    bool hasControl(const Entity& entity, uint8_t control, uint8_t channel) const;
    static bool oneByte(uint8_t control);
    Range rangeOf(uint8_t entity, uint8_t control) const;
    NTSTATUS classRequest(const SimUsbControlSetup& setup, std::vector<uint8_t>& data);
    NTSTATUS vendorRequest(const SimUsbControlSetup& setup, std::vector<uint8_t>& data);

    SimUsbDevice& m_device;
    uint8_t m_statusEndpoint;
    mutable std::mutex m_lock;
    std::map<uint8_t, Entity> m_entities;
    std::map<uint32_t, int16_t> m_values; // entity << 16 | control << 8 | channel
    std::map<uint32_t, Range> m_ranges; // entity << 8 | control
    std::map<uint8_t, uint8_t> m_selections;
    std::map<uint8_t, std::vector<uint8_t>> m_vendorBlocks;
    SimHeadsetTerminals m_terminals;
    std::map<uint8_t, std::vector<uint8_t>> m_endpointRates; // endpoint address: the 3 rate bytes
};
