/*
 * Keeps each terminal's state in a map by id. The setters create a missing entry, while the
 * lookups leave the map alone and report null or type 0.
 */
#include "SimHeadsetTerminals.h"

SimHeadsetTerminal* SimHeadsetTerminals::find(uint8_t terminal)
{
    const auto found = m_terminals.find(terminal);
    return found == m_terminals.end() ? nullptr : &found->second;
}

void SimHeadsetTerminals::setTypeList(uint8_t terminal, std::vector<uint16_t> types)
{
    m_terminals[terminal].types = std::move(types);
}

void SimHeadsetTerminals::setCurrentType(uint8_t terminal, uint16_t type)
{
    m_terminals[terminal].current = type;
    // A type selected later by a request changes only the current one, so powerDown can restore
    // this value.
    m_terminals[terminal].defaultCurrent = type;
}

uint16_t SimHeadsetTerminals::currentType(uint8_t terminal) const
{
    const auto found = m_terminals.find(terminal);
    return found == m_terminals.end() ? 0 : found->second.current;
}

// Replaces the list of this type only; lists of other types stay.
void SimHeadsetTerminals::setJacks(uint8_t terminal, uint16_t type, std::vector<SimHeadsetJack> jacks)
{
    m_terminals[terminal].jacks[type] = std::move(jacks);
}

void SimHeadsetTerminals::setConnectedMask(uint8_t terminal, uint32_t mask)
{
    m_terminals[terminal].connected = mask;
}

void SimHeadsetTerminals::powerDown()
{
    for (auto& terminal : m_terminals)
        terminal.second.current = terminal.second.defaultCurrent;
}
