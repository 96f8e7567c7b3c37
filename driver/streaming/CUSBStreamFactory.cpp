// The class streams a USB Audio Class parse creates for an AudioStreaming
// interface: render when its terminal link names an input terminal, capture
// when it names an output terminal.
#include "CUSBStream10Capture.h"
#include "CUSBStream10Render.h"
#include "CUSBStream20Capture.h"
#include "CUSBStream20Render.h"

CUSBStream* CUSBStream::CreateClassStream(uint32_t version, bool capture, uint8_t interfaceNumber,
    uint32_t terminalNodeId, uint32_t clockNodeId)
{
    CUSBStream* stream = nullptr;
    if (version == 2 && capture)
        stream = new (PoolType::NonPaged, CUSBStream20Capture::poolTag())
            CUSBStream20Capture(nullptr, interfaceNumber, terminalNodeId, clockNodeId);
    else if (version == 2)
        stream = new (PoolType::NonPaged, CUSBStream20Render::poolTag())
            CUSBStream20Render(nullptr, interfaceNumber, terminalNodeId, clockNodeId);
    else if (capture)
        stream = new (PoolType::NonPaged, CUSBStream10Capture::poolTag())
            CUSBStream10Capture(nullptr, interfaceNumber, terminalNodeId);
    else
        stream = new (PoolType::NonPaged, CUSBStream10Render::poolTag())
            CUSBStream10Render(nullptr, interfaceNumber, terminalNodeId);
    return stream;
}
