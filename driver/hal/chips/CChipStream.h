#pragma once
// A chip's own render or capture stream engine, until the streaming brings
// a class per chip: the generic engine under the chip class's name.
#include "CUSBStream.h"

class CChipStream : public CUSBStream
{
public:
    CChipStream(const char* className, uint32_t version, uint8_t interfaceNumber, uint32_t terminalNodeId,
        uint32_t clockNodeId, uint32_t tag);

    const char* className() const { return m_className; }

private:
    const char* m_className;
};
