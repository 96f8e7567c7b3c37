/*
 * Models the device end of the nRF DFU protocol on a SLIP-framed byte stream. receive() cuts the
 * stream at END bytes, takeFrame() undoes the escapes and applies scripted faults and bit errors,
 * and handle() runs the request and returns the encoded answer. An update has two stages: an
 * executed command object becomes the init packet, then executed data objects grow m_image until
 * it has the size that packet names. A finished image, a reset or a vanish sets a pending flag,
 * and receive() ignores the line until clearPending().
 */
#include "SimNrfDfuBootLoader.h"

namespace {

// Inside a frame 0xC0 travels as DB DC and 0xDB as DB DD, so a raw 0xC0 can only be a frame's end.
constexpr quint8 DfuEnd = 0xC0;
constexpr quint8 DfuEsc = 0xDB;
constexpr quint8 DfuEscEnd = 0xDC;
constexpr quint8 DfuEscEsc = 0xDD;
constexpr quint8 DfuResponse = 0x60;
constexpr quint8 DfuCreate = 0x01;
constexpr quint8 DfuSetReceipt = 0x02;
constexpr quint8 DfuChecksum = 0x03;
constexpr quint8 DfuExecute = 0x04;
constexpr quint8 DfuSelect = 0x06;
constexpr quint8 DfuGetMtu = 0x07;
constexpr quint8 DfuWrite = 0x08;
constexpr quint8 DfuCommandObject = 1;
constexpr quint8 DfuDataObject = 2;

// Low byte first: 0x0203 in 4 bytes gives 03 02 00 00. The size must not exceed 4, as a 32-bit
// value cannot be shifted by 32 or more.
QByteArray dfuLittle(quint32 value, int size)
{
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes.append(char((value >> (8 * i)) & 0xFF));
    return bytes;
}

// The reverse of dfuLittle(). It does not check the range, so callers make sure of the length
// first.
quint32 dfuField(const QByteArray& bytes, int offset, int size)
{
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | quint8(bytes.at(offset + i));
    return value;
}

// The content of one frame without its END; false for an escape the protocol
// does not know.
bool dfuDecode(const QByteArray& encoded, QByteArray* content)
{
    content->clear();
    for (int i = 0; i < encoded.size(); ++i) {
        const quint8 byte = quint8(encoded.at(i));
        if (byte != DfuEsc) {
            content->append(char(byte));
            continue;
        }
        // An ESC at the very end has lost its second byte, which spoils the whole frame.
        if (i + 1 >= encoded.size())
            return false;
        const quint8 next = quint8(encoded.at(++i));
        if (next == DfuEscEnd)
            content->append(char(DfuEnd));
        else if (next == DfuEscEsc)
            content->append(char(DfuEsc));
        else
            return false;
    }
    return true;
}

} // namespace

SimNrfDfuBootLoader::SimNrfDfuBootLoader(const QByteArray& runningImage)
    : m_loader(runningImage)
{
}

// Version at offset 0, image size at 4, CRC at 8, then the extra bytes. executeData() reads the
// same offsets, so the two must change together.
QByteArray SimNrfDfuBootLoader::initPacket(quint32 version, const QByteArray& image,
                                           const QByteArray& extra)
{
    return dfuLittle(version, 4) + dfuLittle(quint32(image.size()), 4)
           + dfuLittle(crc32(image), 4) + extra;
}

// Inverting on the way in and out lets a result be passed back as `crc` to continue: the CRC of A,
// continued over B, equals that of A followed by B. Starting from 0 gives the usual CRC-32.
quint32 SimNrfDfuBootLoader::crc32(const QByteArray& data, quint32 crc)
{
    // Bit by bit: the model does not share the host's table.
    quint32 value = ~crc;
    for (char c : data) {
        value ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
    }
    return ~value;
}

// The content C0 01 becomes DB DC 01 C0.
QByteArray SimNrfDfuBootLoader::slipEncode(const QByteArray& content)
{
    QByteArray frame;
    for (char c : content) {
        if (quint8(c) == DfuEnd)
            frame.append(char(DfuEsc)).append(char(DfuEscEnd));
        else if (quint8(c) == DfuEsc)
            frame.append(char(DfuEsc)).append(char(DfuEscEsc));
        else
            frame.append(c);
    }
    frame.append(char(DfuEnd));
    return frame;
}

// Select reports these limits and create enforces them; an object already created keeps its size.
void SimNrfDfuBootLoader::setMaxObjectSizes(quint32 commandObject, quint32 dataObject)
{
    m_commandMax = commandObject;
    m_dataMax = dataObject;
}

void SimNrfDfuBootLoader::clearPending()
{
    m_restartPending = false;
    m_resetPending = false;
    m_vanishPending = false;
}

// Forgets the transfer but not the flash or the running version. With m_selected at 0, a write
// goes to an empty data object and is cut to nothing, and an execute is not permitted.
void SimNrfDfuBootLoader::loseSession()
{
    m_pending.clear();
    m_selected = 0;
    m_command = Object();
    m_initPacket.clear();
    m_data = Object();
    m_image.clear();
}

// A frame may arrive in pieces: m_pending keeps its beginning from one call to the next.
QList<QByteArray> SimNrfDfuBootLoader::receive(const QByteArray& bytes)
{
    QList<QByteArray> answers;
    for (char c : bytes) {
        if (m_resetPending || m_vanishPending || m_restartPending)
            break; // the boot loader is gone: the rest of the line is lost
        if (quint8(c) != DfuEnd) {
            m_pending.append(c);
            continue;
        }
        const QByteArray encoded = m_pending;
        m_pending.clear();
        // Two ENDs in a row make an empty frame, which is skipped without using up a frame number.
        if (!encoded.isEmpty())
            takeFrame(encoded, &answers);
    }
    return answers;
}

void SimNrfDfuBootLoader::takeFrame(const QByteArray& encoded, QList<QByteArray>* answers)
{
    // Read before takeFrame() counts this frame; the corruption sets refer to frames by this
    // number.
    const int index = m_loader.framesTaken();
    SimBootLoader::Fault fault = m_loader.takeFrame();
    QByteArray request;
    const bool decoded = dfuDecode(encoded, &request);
    // The frame with its END must fit the boot loader's buffer.
    if (!decoded || request.isEmpty() || encoded.size() + 1 > m_mtu) {
        // No answer is sent, but the frame has used up its number and any fault scripted for it.
        // Escapes count towards the limit: with an MTU of 64, 63 encoded bytes fit and 64 do not.
        ++m_badFrames;
        return;
    }
    // The flip comes after decoding, so the frame stays well formed and the damage shows only in
    // its content. In a request of one byte it changes the opcode itself. The entry is used up.
    if (m_corruptReceived.remove(index))
        request[request.size() - 1] = char(quint8(request.at(request.size() - 1)) ^ 0x01);
    const quint8 opcode = quint8(request.at(0));
    // Foresees by size alone whether this execute finishes the image: with 5000 bytes announced,
    // 4096 executed and 904 waiting, it does.
    const bool completesImage = opcode == DfuExecute && m_selected == DfuDataObject
                                && !m_initPacket.isEmpty()
                                && quint32(m_image.size() + m_data.data.size())
                                       == dfuField(m_initPacket, 4, 4);
    if (fault == SimBootLoader::Fault::None && completesImage)
        fault = m_loader.lastFrameFault();

    switch (fault) {
    case SimBootLoader::Fault::Vanish:
        m_vanishPending = true;
        return;
    case SimBootLoader::Fault::Reset:
        loseSession();
        m_resetPending = true;
        return;
    // Neither recorded nor answered, and the session stays as it was.
    case SimBootLoader::Fault::Stall:
    case SimBootLoader::Fault::Lost:
        return;
    case SimBootLoader::Fault::Fail:
    case SimBootLoader::Fault::NotDone:
        // A write has no answer even when it succeeds, so its failure shows only as bytes missing
        // from the next checksum.
        if (opcode != DfuWrite)
            answers->append(answer(opcode, ResultFailed));
        return;
    case SimBootLoader::Fault::None:
        break;
    }
    // Recorded before it is run, so requests that handle() turns down are in the record too.
    m_loader.accept(request);
    QByteArray reply = handle(request);
    if (reply.isEmpty())
        return;
    if (m_corruptAnswer.remove(index)) {
        // One bit of the last byte before END flips on the line.
        const int at = reply.size() - 2;
        reply[at] = char(quint8(reply.at(at)) ^ 0x10);
    }
    answers->append(reply);
}

QByteArray SimNrfDfuBootLoader::answer(quint8 opcode, quint8 result, const QByteArray& payload) const
{
    QByteArray content;
    content.append(char(DfuResponse));
    content.append(char(opcode));
    content.append(char(result));
    content.append(payload);
    return slipEncode(content);
}

// For data the count runs over the whole image, not the current object: 4096 bytes executed and
// 100 waiting give 4196 and the CRC of all of them.
QByteArray SimNrfDfuBootLoader::checksumOf(quint8 type) const
{
    if (type == DfuCommandObject)
        return dfuLittle(quint32(m_command.data.size()), 4) + dfuLittle(crc32(m_command.data), 4);
    const QByteArray received = m_image + m_data.data;
    return dfuLittle(quint32(received.size()), 4) + dfuLittle(crc32(received), 4);
}

QByteArray SimNrfDfuBootLoader::handle(const QByteArray& request)
{
    const quint8 opcode = quint8(request.at(0));
    const QByteArray parameters = request.mid(1);
    switch (opcode) {
    case DfuSetReceipt:
        if (parameters.size() != 2)
            return answer(opcode, ResultInvalidParameter);
        m_receiptCount = quint16(dfuField(parameters, 0, 2));
        return answer(opcode, ResultSuccess);
    case DfuGetMtu:
        return answer(opcode, ResultSuccess, dfuLittle(m_mtu, 2));
    case DfuSelect: {
        if (parameters.size() != 1)
            return answer(opcode, ResultInvalidParameter);
        const quint8 type = quint8(parameters.at(0));
        if (type != DfuCommandObject && type != DfuDataObject)
            return answer(opcode, ResultInvalidParameter);
        m_selected = type;
        const quint32 max = type == DfuCommandObject ? m_commandMax : m_dataMax;
        // Selecting drops nothing; the size and CRC held so far tell the host where it can resume.
        return answer(opcode, ResultSuccess, dfuLittle(max, 4) + checksumOf(type));
    }
    case DfuCreate: {
        if (parameters.size() != 5)
            return answer(opcode, ResultInvalidParameter);
        const quint8 type = quint8(parameters.at(0));
        const quint32 size = dfuField(parameters, 1, 4);
        if (type == DfuCommandObject) {
            if (size == 0 || size > m_commandMax)
                return answer(opcode, ResultInvalidParameter);
            // A new init packet starts a new update.
            m_command = {size, QByteArray()};
            m_initPacket.clear();
            m_image.clear();
            m_data = Object();
        } else if (type == DfuDataObject) {
            // Data objects need an executed init packet, since it holds the size and CRC they are
            // checked against.
            if (m_initPacket.isEmpty())
                return answer(opcode, ResultNotPermitted);
            if (size == 0 || size > m_dataMax)
                return answer(opcode, ResultInvalidParameter);
            // An object not executed is dropped.
            m_data = {size, QByteArray()};
        } else {
            return answer(opcode, ResultInvalidParameter);
        }
        // Creating also selects, so writes go to the new object without a select request.
        m_selected = type;
        return answer(opcode, ResultSuccess);
    }
    case DfuWrite: {
        Object& object = m_selected == DfuCommandObject ? m_command : m_data;
        // Bytes beyond the created size are dropped silently: an object of 100 that holds 90 takes
        // 10 of the next 20.
        const int room = int(object.size) - object.data.size();
        object.data.append(parameters.left(qMax(0, room)));
        return QByteArray();
    }
    case DfuChecksum:
        return answer(opcode, ResultSuccess, checksumOf(m_selected));
    case DfuExecute: {
        const quint8 result = m_selected == DfuCommandObject ? executeCommand() : executeData();
        return answer(opcode, result);
    }
    default:
        return answer(opcode, ResultNotSupported);
    }
}

quint8 SimNrfDfuBootLoader::executeCommand()
{
    // Size 0 means no object was created. A partly filled object is refused but kept, so the host
    // can still complete it.
    if (m_command.size == 0 || quint32(m_command.data.size()) != m_command.size
        || m_command.data.size() < InitPacketBytes)
        return ResultInvalidObject;
    m_initPacket = m_command.data;
    m_image.clear();
    m_data = Object();
    return ResultSuccess;
}

quint8 SimNrfDfuBootLoader::executeData()
{
    if (m_initPacket.isEmpty() || m_data.size == 0
        || quint32(m_data.data.size()) != m_data.size)
        return ResultNotPermitted;
    // The executed length is the flash offset, so the object must be written before it is appended
    // to m_image.
    m_loader.writeFlash(m_image.size(), m_data.data);
    m_image.append(m_data.data);
    m_data = Object();
    const quint32 imageSize = dfuField(m_initPacket, 4, 4);
    // More objects are to come; the image is judged only once it reaches the announced size.
    if (quint32(m_image.size()) < imageSize)
        return ResultSuccess;
    if (quint32(m_image.size()) != imageSize || crc32(m_image) != dfuField(m_initPacket, 8, 4)) {
        // The image is not the one the init packet describes: it is not run.
        m_image.clear();
        // Without the init packet, further data objects are refused and the host must begin again
        // with a command object.
        m_initPacket.clear();
        return ResultInvalidObject;
    }
    m_loader.setFlash(m_image);
    m_loader.restart();
    // Must come before loseSession(), which clears the init packet.
    m_runningVersion = dfuField(m_initPacket, 0, 4);
    loseSession();
    // The answer to this execute still goes out; receive() stops at the next byte.
    m_restartPending = true;
    return ResultSuccess;
}
