/*
 * Builds the generic stream engine with a null first argument and keeps the name pointer.
 */
#include "CChipStream.h"

CChipStream::CChipStream(const char* className, uint32_t version, uint8_t interfaceNumber, uint32_t terminalNodeId,
    uint32_t clockNodeId, uint32_t tag)
    : CUSBStream(nullptr, version, interfaceNumber, terminalNodeId, clockNodeId, tag)
    , m_className(className)
{
}
