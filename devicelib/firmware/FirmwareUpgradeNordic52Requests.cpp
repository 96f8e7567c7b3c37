// The request layer of FirmwareUpgradeNordic52: SLIP framing, the CRC-32 of the
// transfer and the requests of the nRF5 serial DFU.
#include "FirmwareUpgradeNordic52.h"

#include "SerialPortManager.h"

#include <QDebug>

#include <array>
#include <mutex>

namespace {

// The CRC-32 of zlib and IEEE 802.3 (reflected polynomial 0xEDB88320), one
// table for the process, built on first use.
const std::array<quint32, 256>& nordic52CrcTable()
{
    static std::array<quint32, 256> table;
    static std::once_flag built;
    std::call_once(built, [] {
        for (quint32 i = 0; i < 256; ++i) {
            quint32 value = i;
            for (int bit = 0; bit < 8; ++bit)
                value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
            table[i] = value;
        }
    });
    return table;
}

QByteArray nordic52Little(quint32 value, int size)
{
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes.append(char((value >> (8 * i)) & 0xFF));
    return bytes;
}

} // namespace

QByteArray FirmwareUpgradeNordic52::slipEncode(const QByteArray& data)
{
    QByteArray frame;
    frame.reserve(data.size() * 2 + 1);
    for (char c : data) {
        const quint8 byte = quint8(c);
        if (byte == SlipEnd) {
            frame.append(char(SlipEsc));
            frame.append(char(SlipEscEnd));
        } else if (byte == SlipEsc) {
            frame.append(char(SlipEsc));
            frame.append(char(SlipEscEsc));
        } else {
            frame.append(c);
        }
    }
    frame.append(char(SlipEnd));
    return frame;
}

QByteArray FirmwareUpgradeNordic52::slipDecode(const QByteArray& frame)
{
    QByteArray content;
    const int n = frame.size();
    if (n < 2)
        return content;
    int i = 0;
    while (i < n - 1) {
        const quint8 byte = quint8(frame.at(i));
        const quint8 next = quint8(frame.at(i + 1));
        if (byte == SlipEsc && next == SlipEscEnd) {
            content.append(char(SlipEnd));
            i += 2;
        } else if (byte == SlipEsc && next == SlipEscEsc) {
            content.append(char(SlipEsc));
            i += 2;
        } else {
            content.append(char(byte));
            i += 1;
        }
    }
    return content;
}

quint32 FirmwareUpgradeNordic52::calculateCrc32(const QByteArray& data, quint32 crc)
{
    if (data.isEmpty())
        return crc;
    const auto& table = nordic52CrcTable();
    quint32 value = ~crc;
    for (char c : data)
        value = table[(value ^ quint8(c)) & 0xFF] ^ (value >> 8);
    return ~value;
}

QByteArray FirmwareUpgradeNordic52::requestFrame(quint8 opcode, const QByteArray& parameters)
{
    return slipEncode(QByteArray(1, char(opcode)) + parameters);
}

quint32 FirmwareUpgradeNordic52::fieldOf(const QByteArray& content, int offset, int size)
{
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i) {
        const int at = offset + i;
        const quint8 byte = at < content.size() ? quint8(content.at(at)) : 0;
        value = (value << 8) | byte;
    }
    return value;
}

QByteArray FirmwareUpgradeNordic52::exchange(const QByteArray& frame)
{
    QByteArray response;
    // A failed exchange reports itself through the channel's errorOccurred,
    // which ends the run at its next step.
    serialPort->sendAndWaitResponse(frame, response, ResponseTimeoutMs, true);
    return slipDecode(response);
}

void FirmwareUpgradeNordic52::setReceiptNotification(quint16 count)
{
    exchange(requestFrame(OpSetReceipt, nordic52Little(count, 2)));
}

void FirmwareUpgradeNordic52::requestMtu()
{
    const QByteArray answer = exchange(requestFrame(OpGetMtu));
    mtu = quint16(fieldOf(answer, PayloadByte, 2));
}

void FirmwareUpgradeNordic52::selectObject(quint8 type)
{
    const QByteArray answer = exchange(requestFrame(OpSelect, QByteArray(1, char(type))));
    // Only the low 16 bits of the 32-bit maximum size are kept.
    const quint16 maxSize = quint16(fieldOf(answer, PayloadByte, 2));
    if (objectType == CommandObject)
        commandObjectMaxSize = maxSize;
    else
        dataObjectMaxSize = maxSize;
}

void FirmwareUpgradeNordic52::createObject(quint8 type, quint32 size)
{
    exchange(requestFrame(OpCreate, QByteArray(1, char(type)) + nordic52Little(size, 4)));
}

void FirmwareUpgradeNordic52::writeInitPacket()
{
    serialPort->sendData(QByteArray(1, char(OpWrite)) + encodedInitPacket);
}

void FirmwareUpgradeNordic52::writeChunk(const QByteArray& chunk)
{
    serialPort->sendData(QByteArray(1, char(OpWrite)) + slipEncode(chunk));
}

bool FirmwareUpgradeNordic52::verifyObjectChecksum()
{
    const QByteArray answer = exchange(requestFrame(OpChecksum));
    // The port itself failed (the device left): that is the run's end.
    if (answer.isEmpty() && m_portFailed && !serialPort->isOpen())
        return stillRunning();
    const QByteArray payload = answer.mid(PayloadByte);
    // A missing answer, or one too short to carry its CRC, counts as a failed
    // one: the object cannot be confirmed.
    if (answer.size() < PayloadByte || quint8(answer.at(ResultByte)) != ResultSuccess
        || payload.size() < 4)
        return fail(ChecksumFailedCode, QStringLiteral("update return error!"));
    returnCrcValue = fieldOf(payload, payload.size() - 4, 4);
    const QByteArray offsetBytes = payload.left(payload.size() - 4);
    sendLenth = fieldOf(offsetBytes, 0, std::min(4, int(offsetBytes.size())));
    qDebug() << "returnCrcValue" << returnCrcValue;
    qDebug() << "sendLenth" << sendLenth;
    // The object is not executed: the boot loader would keep bytes it did not
    // receive as sent.
    if (returnCrcValue != crcValue)
        return fail(CrcMismatchCode, QStringLiteral("CRC Verification error!"));
    return true;
}

bool FirmwareUpgradeNordic52::executeObject()
{
    const QByteArray answer = exchange(requestFrame(OpExecute));
    if (answer.isEmpty())
        return false;
    // An object the boot loader refuses to take is not in its flash: after the
    // last one the image would never run, and an image the boot loader did
    // not activate is no success (a refusal ends the run with 1018, no answer
    // with 2003).
    if (answer.size() <= ResultByte || quint8(answer.at(ResultByte)) != ResultSuccess) {
        m_executeRefused = true;
        return false;
    }
    return true;
}

void FirmwareUpgradeNordic52::onSerialDataReceived(const QByteArray& data)
{
    const QByteArray answer = slipDecode(data);
    if (answer.size() < 3 || quint8(answer.at(ResultByte)) != ResultSuccess)
        return;
    const quint16 value = quint16(fieldOf(answer, PayloadByte, 2));
    if (quint8(answer.at(1)) == OpSelect) {
        if (objectType == CommandObject)
            commandObjectMaxSize = value;
        else
            dataObjectMaxSize = value;
    } else if (quint8(answer.at(1)) == OpGetMtu) {
        mtu = value;
    }
}
