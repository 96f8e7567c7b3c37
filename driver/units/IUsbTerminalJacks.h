#pragma once
// The jacks of a UAC terminal per selectable terminal type, as its nodes and
// the topology read them (typeIndex: the place in the terminal's type list).
#include "DriverInterfaces.h"

class IUsbTerminalJacks
{
public:
    virtual NTSTATUS GetJackCountOfType(uint32_t* count, uint32_t typeIndex) = 0;
    // The records with the live plug state; size at least 36 x count.
    virtual NTSTATUS GetJackDescriptionOfType(uint32_t size, JackRecord* records, uint32_t typeIndex) = 0;

protected:
    ~IUsbTerminalJacks() = default;
};
