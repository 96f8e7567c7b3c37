#pragma once
// The terminals of a simulated headset as its terminal requests see them:
// per terminal id the type list (USB terminal types), the current type and
// the one it returns to at a power-down, the jacks the device lists for each
// type and the connected channels; a 1.0 headset also says whether it
// answers the active type without a list and when it stops answering. The
// headset guards it with its own lock.
#include <cstdint>
#include <map>
#include <vector>

// One jack as the device lists it: channel mask and pin configuration word.
struct SimHeadsetJack
{
    uint32_t channelMask;
    uint32_t pinWord;
};

struct SimHeadsetTerminal
{
    std::vector<uint16_t> types;
    uint16_t current = 0;
    uint16_t defaultCurrent = 0;
    std::map<uint16_t, std::vector<SimHeadsetJack>> jacks;
    uint32_t connected = 0;
    bool answersCurrent = false;
    bool refusesCurrent = false;
    int readsBeforeRefusal = 0;
};

class SimHeadsetTerminals
{
public:
    SimHeadsetTerminal& operator[](uint8_t terminal) { return m_terminals[terminal]; }
    // Null when the terminal was never set up.
    SimHeadsetTerminal* find(uint8_t terminal);

    void setTypeList(uint8_t terminal, std::vector<uint16_t> types);
    // The current type, also after a power-down.
    void setCurrentType(uint8_t terminal, uint16_t type);
    uint16_t currentType(uint8_t terminal) const;
    void setJacks(uint8_t terminal, uint16_t type, std::vector<SimHeadsetJack> jacks);
    void setConnectedMask(uint8_t terminal, uint32_t mask);
    // Power goes: every terminal's current type returns to its default.
    void powerDown();

private:
    std::map<uint8_t, SimHeadsetTerminal> m_terminals;
};
