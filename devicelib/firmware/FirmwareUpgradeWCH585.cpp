#include "FirmwareUpgradeWCH585.h"

#include "Clock.h"
#include "UHid.h"
#include "WchFirmwareImage.h"
#include "WchIapExchange.h"
#include "WchUpgradeError.h"

#include <QDebug>
#include <QMutexLocker>

const QList<int> wchReceiverPids{0x4822, 0x4823, 0x4A00, 0x1A00};

namespace {

quint32 ch585LittleEndian(const QByteArray& bytes, int offset, int size)
{
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | quint8(bytes.at(offset + i));
    return value;
}

// A 16-bit field, little-endian: an address in 16-byte units, a block count,
// a product id.
QByteArray ch585Word16(quint32 value)
{
    QByteArray bytes(2, '\0');
    bytes[0] = char(value & 0xFF);
    bytes[1] = char((value >> 8) & 0xFF);
    return bytes;
}

} // namespace

FirmwareUpgradeWCH585::FirmwareUpgradeWCH585(const QVariantMap& deviceMap,
                                             const QString& connectType, QObject* parent)
    : FirmwareUpgrade(deviceMap, connectType, parent)
    , m_lastReply(ReportBytes, '\0')
    , m_connectType(connectType)
{
}

FirmwareUpgradeWCH585::~FirmwareUpgradeWCH585()
{
    m_isRunning = false;
    wait();
    releaseTransport();
}

bool FirmwareUpgradeWCH585::loadPackage()
{
    m_loadedImage = WchFirmwareImage::readFolder(m_packagePaths.value(QStringLiteral("binPath")),
                                                 WchFirmwareImage::Formats::BinOrHex, MaxImageBytes);
    return !m_loadedImage.isEmpty();
}

bool FirmwareUpgradeWCH585::needBootLoaderCommand()
{
    const int pid = m_deviceMap.value(QStringLiteral("Pid")).toInt();
    const int wirelessPid = m_deviceMap.value(QStringLiteral("WirelessPid")).toInt();
    m_receiverMode = (wchReceiverPids.contains(pid) && m_connectType == QLatin1String("wired"))
                     || (wchReceiverPids.contains(wirelessPid)
                         && m_connectType == QLatin1String("wireless"));
    return m_receiverMode;
}

QByteArray FirmwareUpgradeWCH585::frame(quint8 command, const QByteArray& arguments)
{
    QByteArray bytes(FrameBytes, '\0');
    bytes[CommandByte] = char(command);
    bytes[LengthByte] = char(arguments.size());
    bytes.replace(ArgumentByte, arguments.size(), arguments);
    quint8 sum = 0;
    for (int i = 0; i < ArgumentByte + arguments.size(); ++i)
        sum = quint8(sum + quint8(bytes.at(i)));
    bytes[ArgumentByte + arguments.size()] = char(sum);
    return bytes;
}

void FirmwareUpgradeWCH585::run()
{
    if (!m_isRunning)
        return;
    const QByteArray image = m_loadedImage;
    m_loadedImage.clear();
    m_lastReply.fill('\0');
    m_addressBase = 0;
    const bool receiver = m_receiverMode;
    const QString tagText = m_deviceMap.value(QStringLiteral("ToolTag")).toString();
    bool tagUsable = tagText.size() == ToolTagBytes;
    for (QChar c : tagText)
        tagUsable = tagUsable && c.unicode() >= 0x20 && c.unicode() < 0x7F;
    const QByteArray tag = tagUsable ? tagText.toLatin1() : QByteArray();

    int code = 0;
    if (image.isEmpty()) {
        code = WchUpgradeError::InvalidImage;
    } else if (!receiver && tag.size() != ToolTagBytes) {
        qDebug().noquote() << "CH585: no tool tag of" << ToolTagBytes
                           << "characters set; nothing sent";
        code = WchUpgradeError::NoToolTag;
    } else {
        m_hid = std::make_unique<UHid>(nullptr, &m_lock, nullptr);
        m_transport = m_hid.get();
        code = findAndOpen();
        if (code == 0) {
            const QByteArray switchArguments = receiver ? ch585Word16(quint32(m_pid)) : tag;
            code = exchange(frame(CmdSwitch, switchArguments));
        }
        if (code == 0)
            code = exchange(frame(CmdJump, QByteArray(1, char(JumpMode)) + QByteArray(3, '\0')));
        if (code == 0)
            code = erase(receiver, image.size());
        if (code == 0)
            code = walk(image, CmdProgram, 0);
        if (code == 0)
            code = walk(image, CmdVerify, 50);
        if (code == 0)
            code = finish();
    }
    releaseTransport();
    m_isRunning = false;
    if (code == 0)
        emit emitUpdateFinished();
    else
        emit updateError(code, WchUpgradeError::text(code));
}

int FirmwareUpgradeWCH585::findAndOpen()
{
    // Ids of 0 would match any vendor's interface.
    if (m_vid == 0 || m_pid == 0)
        return WchUpgradeError::NotFound;
    InterfaceSearch search = usageSearch(m_hid.get(), IapUsagePage, IapUsage, SearchAttempts, SearchPauseMs, 1);
    search.failedOpenLog = "获取沁恒升级设备失败!";
    switch (findInterface(search)) {
    case SearchResult::Found:
        Clock::current().sleepMs(OpenSettleMs);
        return 0;
    case SearchResult::OpenFailed:
        return WchUpgradeError::NormalOpenFailed;
    case SearchResult::NotFound:
    case SearchResult::Stopped:
        break;
    }
    qDebug() << "getDeviceList error ! WCH585";
    return WchUpgradeError::NotFound;
}

int FirmwareUpgradeWCH585::exchange(const QByteArray& command, bool statusDecides)
{
    QByteArray report(ReportBytes, '\0');
    report.replace(1, FrameBytes - 1, command.left(FrameBytes - 1));
    const int failure = WchIapExchange::exchange(*m_hid, m_lock, *this, report, ReplyGapUs, &m_lastReply);
    if (failure != 0)
        return failure;
    if (statusDecides && quint8(m_lastReply.at(ReplyStatusByte)) == StatusFailed) {
        qDebug() << "Updata Return Data FAil";
        return WchUpgradeError::ReplyFailed;
    }
    return 0;
}

int FirmwareUpgradeWCH585::erase(bool fromInfo, int imageSize)
{
    // The answer to the jump describes the flash area.
    quint32 start = 0;
    quint32 size = 0;
    quint32 blockSize = 0;
    if (fromInfo) {
        start = ch585LittleEndian(m_lastReply, 2, 4);
        size = ch585LittleEndian(m_lastReply, 6, 4);
        blockSize = ch585LittleEndian(m_lastReply, 10, 2);
    } else {
        size = ch585LittleEndian(m_lastReply, 2, 4);
        start = ch585LittleEndian(m_lastReply, 6, 2);
        blockSize = start;
    }
    if (blockSize == 0) {
        qDebug().noquote() << "CH585 flash area with a block size of 0; not erased";
        return WchUpgradeError::ImageDoesNotFit;
    }
    const quint32 blocks = (size / blockSize) & 0xFFFF;
    const quint64 capacity = quint64(blocks) * blockSize;
    const quint64 units = (quint64(imageSize) + AddressUnit - 1) / AddressUnit;
    if (quint64(imageSize) > capacity || (start >> 4) + units > quint64(AddressUnits)) {
        qDebug().noquote() << "CH585 image of" << imageSize << "bytes does not fit the flash area"
                           << Qt::hex << start << "+" << capacity;
        return WchUpgradeError::ImageDoesNotFit;
    }
    m_addressBase = start >> 4;
    QByteArray arguments = ch585Word16(m_addressBase);
    arguments.append(ch585Word16(blocks));
    return exchange(frame(CmdErase, arguments));
}

int FirmwareUpgradeWCH585::walk(const QByteArray& image, quint8 command, int progressBase)
{
    const int size = image.size();
    quint32 address = m_addressBase;
    for (int offset = 0; offset < size;) {
        const int n = std::min(ChunkBytes, size - offset);
        QByteArray arguments = ch585Word16(address);
        arguments.append(image.mid(offset, n));
        address += quint32(n) >> 4;
        const int failure = exchange(frame(command, arguments));
        if (failure != 0)
            return failure;
        offset += n;
        // 100 is the end command's, when the chip took the image.
        emit emitSendUpdateProgress(
            std::min(99, int(double(offset) * 100.0 / size * 0.5 + progressBase)));
    }
    return 0;
}

int FirmwareUpgradeWCH585::finish()
{
    const int failure = exchange(frame(CmdEnd, QByteArray()), false);
    if (failure != 0)
        return failure;
    // A lost end command leaves the last verify's answer to be read, status 0
    // included: only an answer that names the end command is its verdict.
    if (quint8(m_lastReply.at(ReplyCommandByte)) != CmdEnd) {
        qDebug().noquote() << "CH585 end command answered by command"
                           << quint8(m_lastReply.at(ReplyCommandByte));
        return WchUpgradeError::NoReply;
    }
    if (m_lastReply.at(ReplyStatusByte) != 0) {
        qDebug().noquote() << "CH585 end answered status"
                           << quint8(m_lastReply.at(ReplyStatusByte));
        return WchUpgradeError::UpdateRefused;
    }
    emit emitSendUpdateProgress(100);
    return 0;
}

void FirmwareUpgradeWCH585::releaseTransport()
{
    if (m_hid)
        m_hid->closeDeviceAndExit();
    m_hid.reset();
    m_transport = nullptr;
}
