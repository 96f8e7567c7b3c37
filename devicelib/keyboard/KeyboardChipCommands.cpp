/*
 * Sends the light colour as a two-byte work mode payload; a null protocol counts as a failed send.
 */
#include "KeyboardChipCommands.h"

#include "BaseDevice.h"
#include "BaseProtocol.h"

#include <QDebug>
#include <QMutexLocker>

#include <cstring>

bool KeyboardChipCommands::sendLightColor(BaseProtocol* protocol, unsigned char* dataBuf,
                                          unsigned char color)
{
    bool sent = false;
    if (protocol) {
        // Taken before the block is cleared, so filling and sending it stay one step.
        QMutexLocker lock(protocol->exchangeMutex());
        std::memset(dataBuf, 0, BaseDevice::DataBufSize);
        dataBuf[0] = LightColorMode;
        dataBuf[1] = color;
        sent = protocol->inWorkMode(dataBuf, 2);
    }
    if (!sent)
        qDebug().noquote().nospace() << "setLightColor Fail! ";
    return sent;
}
