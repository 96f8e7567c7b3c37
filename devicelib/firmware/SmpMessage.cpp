#include "SmpMessage.h"

#include <QStringList>

const QByteArray tlvInfoMagicLe = QByteArray::fromHex("0769");
const QByteArray tlvInfoMagicBe = QByteArray::fromHex("6907");

namespace {

// The management error codes 0 to 13, by code.
const QStringList smpErrorNames = {
    QStringLiteral("EOK"),           QStringLiteral("EUNKNOWN"),
    QStringLiteral("ENOMEM"),        QStringLiteral("EINVAL"),
    QStringLiteral("ETIMEOUT"),      QStringLiteral("ENOENT"),
    QStringLiteral("EBADSTATE"),     QStringLiteral("EMSGSIZE"),
    QStringLiteral("ENOTSUP"),       QStringLiteral("ECORRUPT"),
    QStringLiteral("EBUSY"),         QStringLiteral("EACCESSDENIED"),
    QStringLiteral("UNSUPPORTED_TOO_OLD"), QStringLiteral("UNSUPPORTED_TOO_NEW"),
};

const QStringList smpErrorTexts = {
    QStringLiteral("No error"),
    QStringLiteral("Unknown error"),
    QStringLiteral("Insufficient memory"),
    QStringLiteral("Error in input value"),
    QStringLiteral("Operation timed out"),
    QStringLiteral("No such file/entry"),
    QStringLiteral("Current state disallows command"),
    QStringLiteral("Response too large"),
    QStringLiteral("Command not supported"),
    QStringLiteral("Corrupt"),
    QStringLiteral("Command blocked by processing of other command"),
    QStringLiteral("Access to specific function, command or resource denied"),
    QStringLiteral("Requested SMP MCUmgr protocol version is not supported (too old)"),
    QStringLiteral("Requested SMP MCUmgr protocol version is not supported (too new)"),
};

// Group errors keep only the texts of codes 0 and 1: the others belong to
// each group.
constexpr int GroupCodesKnown = 2;

QString smpTableEntry(const QStringList& table, const SmpError& error)
{
    if (error.kind == SmpError::Code && error.returnCode < table.size())
        return table.at(error.returnCode);
    if (error.kind == SmpError::Group && error.returnCode < GroupCodesKnown)
        return table.at(error.returnCode);
    return QString();
}

} // namespace

SmpMessage::SmpMessage()
    : m_device(&m_buffer)
    , m_writer(&m_device)
{
    m_device.open(QIODevice::WriteOnly);
}

SmpMessage::SmpMessage(const QByteArray& raw)
    : SmpMessage()
{
    m_buffer = raw;
    m_headerPresent = raw.size() >= HeaderSize;
}

SmpMessage::SmpMessage(const SmpMessage& other)
    : SmpMessage()
{
    m_buffer = other.m_buffer;
    m_headerPresent = other.m_headerPresent;
}

SmpMessage& SmpMessage::operator=(const SmpMessage& other)
{
    if (this != &other) {
        m_buffer = other.m_buffer;
        m_headerPresent = other.m_headerPresent;
    }
    return *this;
}

void SmpMessage::startMessage(quint8 op, quint8 version, quint16 group, quint8 id)
{
    startMessage(op, version, group, id, quint64(-1));
}

void SmpMessage::startMessage(quint8 op, quint8 version, quint16 group, quint8 id, quint64 pairs)
{
    QByteArray header(HeaderSize, '\0');
    header[OpByte] = char(op + (version == 1 ? VersionBit : 0));
    header[GroupByte] = char(group >> 8);
    header[GroupByte + 1] = char(group & 0xFF);
    header[CommandByte] = char(id);
    m_buffer.append(header);
    m_device.seek(m_buffer.size());
    m_headerPresent = true;
    if (pairs == quint64(-1))
        m_writer.startMap();
    else
        m_writer.startMap(pairs);
}

void SmpMessage::endMessage()
{
    if (!m_headerPresent)
        return;
    m_writer.endMap();
    writeLength();
}

void SmpMessage::endMessageWithBody(const QByteArray& body)
{
    if (!m_headerPresent)
        return;
    m_writer.endMap();
    m_buffer.truncate(HeaderSize);
    m_buffer.append(body);
    writeLength();
}

void SmpMessage::updateLength()
{
    if (m_headerPresent)
        writeLength();
}

void SmpMessage::writeLength()
{
    const int length = m_buffer.size() - HeaderSize;
    m_buffer[LengthByte] = char((length >> 8) & 0xFF);
    m_buffer[LengthByte + 1] = char(length & 0xFF);
}

void SmpMessage::appendRaw(const QByteArray& bytes)
{
    m_buffer.append(bytes);
}

void SmpMessage::clear()
{
    m_buffer.clear();
    m_headerPresent = false;
}

void SmpMessage::setHeader(const QByteArray& header)
{
    const QByteArray eight = header.left(HeaderSize).leftJustified(HeaderSize, '\0');
    if (m_headerPresent && m_buffer.size() >= HeaderSize)
        m_buffer.replace(0, HeaderSize, eight);
    else
        m_buffer.prepend(eight);
    m_headerPresent = true;
}

void SmpMessage::setHeader(const quint8* header)
{
    setHeader(QByteArray(reinterpret_cast<const char*>(header), HeaderSize));
}

const quint8* SmpMessage::headerData() const
{
    if (m_buffer.size() < HeaderSize)
        return nullptr;
    return reinterpret_cast<const quint8*>(m_buffer.constData());
}

int SmpMessage::dataSize() const
{
    return m_buffer.size() < HeaderSize ? 0 : m_buffer.size() - HeaderSize;
}

bool SmpMessage::isComplete() const
{
    return m_buffer.size() >= HeaderSize && m_buffer.size() >= HeaderSize + bodyLength();
}

quint8 SmpMessage::op() const
{
    return headerData() ? quint8(headerData()[OpByte] & OpMask) : 0;
}

quint8 SmpMessage::version() const
{
    return headerData() ? quint8((headerData()[OpByte] & VersionMask) >> 3) : 0;
}

quint16 SmpMessage::group() const
{
    return headerData() ? quint16((headerData()[GroupByte] << 8) | headerData()[GroupByte + 1]) : 0;
}

quint8 SmpMessage::sequence() const
{
    return headerData() ? headerData()[SequenceByte] : 0;
}

quint8 SmpMessage::command() const
{
    return headerData() ? headerData()[CommandByte] : 0;
}

quint16 SmpMessage::bodyLength() const
{
    return headerData() ? quint16((headerData()[LengthByte] << 8) | headerData()[LengthByte + 1])
                        : 0;
}

void SmpMessage::setSequence(quint8 sequence)
{
    if (headerData())
        m_buffer[SequenceByte] = char(sequence);
}

void SmpMessage::setVersion(quint8 version)
{
    if (!headerData())
        return;
    const quint8 first = quint8(m_buffer.at(OpByte)) & quint8(~VersionMask);
    m_buffer[OpByte] = char(first | ((version & 0x03) << 3));
}

quint8 smpResponseOp(bool write)
{
    return write ? SmpMessage::WriteResponse : SmpMessage::ReadResponse;
}

QString smpErrorText(const SmpError& error)
{
    if (error.returnCode < 0)
        return QStringLiteral("Provided error code is not a valid MCUmgr error code value");
    return smpTableEntry(smpErrorTexts, error);
}

QString smpErrorName(const SmpError& error)
{
    if (error.returnCode < 0)
        return QString();
    return smpTableEntry(smpErrorNames, error);
}
