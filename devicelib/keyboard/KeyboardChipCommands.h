#pragma once

class BaseProtocol;

// Commands that several keyboard chips send their own way.
class KeyboardChipCommands
{
public:
    static constexpr unsigned char LightColorMode = 0x87;

    // The Telink and inductive-switch keyboards take the light colour as the work
    // mode command 2001 with the payload 0x87, colour. `dataBuf` is the device's
    // 65-byte command block; the caller need not hold the exchange lock.
    static bool sendLightColor(BaseProtocol* protocol, unsigned char* dataBuf, unsigned char color);
};
