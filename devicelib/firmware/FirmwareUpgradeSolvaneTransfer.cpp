// The headset upgrader's packets and what the headset's replies change: the
// exchange opened, the image announced, and the blocks sent as the headset
// asks for them.

#include "FirmwareUpgradeSolvane.h"

#include "SolvaneOtaPacket.h"
#include "SolvaneOtaReport.h"

#include <QDebug>
#include <QtEndian>

bool FirmwareUpgradeSolvane::sendIdentification()
{
    logOta(QString::fromUtf8("发送 OTA 识别命令"));
    return sendOtaPacket(SolvaneOtaPacket::identification(m_identification), false);
}

bool FirmwareUpgradeSolvane::queryDeviceInfo()
{
    logOta(QString::fromUtf8("查询 OTA 设备信息"));
    return sendOtaPacket(SolvaneOtaPacket::deviceInfoQuery(nextSequence()), false);
}

bool FirmwareUpgradeSolvane::queryFirmwareVersion()
{
    logOta(QString::fromUtf8("查询 OTA 固件版本"));
    return sendOtaPacket(SolvaneOtaPacket::versionQuery(nextSequence()), false);
}

// Carries the digest prefix of the loaded image and the configured tail bytes besides the version.
bool FirmwareUpgradeSolvane::queryUpgradeParameters(int version)
{
    logOta(QString::fromUtf8("查询 OTA 升级参数"));
    return sendOtaPacket(
        SolvaneOtaPacket::parameterQuery(nextSequence(), version, m_otaFileDigest, m_queryTail), false);
}

bool FirmwareUpgradeSolvane::sendGuidEnable()
{
    if (!m_fileLoaded) {
        m_lastError = QString::fromUtf8("OTA 文件未加载");
        return false;
    }
    logOta(QString::fromUtf8("发送 GUID 使能命令"));
    return writeReport(buildGuidEnablePayload());
}

// Clearing the mark gives each new block its own first rewind in resendBlock().
bool FirmwareUpgradeSolvane::sendNextBlock()
{
    m_blockResent = false;
    return sendBlock(true);
}

bool FirmwareUpgradeSolvane::resendBlock()
{
    // The first request rewinds to the block's start; a second one for the
    // same block goes on from where the first left off.
    if (!m_blockResent) {
        m_blockResent = true;
        m_sendOffset = m_blockStart;
        m_sequence = m_blockSequence;
    }
    return sendBlock(false);
}

// Sends a whole block: the start packet with the block's length and first data, then the rest
// through sendOtaPacket(). The length is cut at the image's end: for 10000 bytes and blocks of
// 4096, the block at 8192 is announced with 1808. Only a new block stores its first sequence
// number, before nextSequence() moves on, so that a repeat can go out under the same numbers.
bool FirmwareUpgradeSolvane::sendBlock(bool newBlock)
{
    const int imageSize = m_otaFile.size();
    m_blockStart = m_sendOffset;
    const int length = qMin(m_blockSize, imageSize - m_sendOffset);
    if (newBlock)
        m_blockSequence = m_sequence;
    // The start header takes its room from the packet: with a packet of 240 bytes and a header of
    // 10, the first data is 230 bytes, or less if the block or the image ends sooner.
    const int first = qMin(qMin(m_blockSize, m_packetSize - SolvaneOtaPacket::BlockStartHeader),
                           imageSize - m_sendOffset);
    const QByteArray data = m_otaFile.bytes().mid(m_sendOffset, first);
    m_sendOffset += data.size();
    if (newBlock) {
        qDebug() << QString::fromUtf8("开始发送 OTA 数据块: start=%1 length=%2")
                        .arg(m_blockStart)
                        .arg(length);
    }
    const QByteArray packet = SolvaneOtaPacket::blockStart(nextSequence(), quint32(m_blockStart),
                                                           quint32(length), data);
    if (!sendOtaPacket(packet, true))
        return false;
    emitProgress();
    return true;
}

// Goes on until the block is full, the image ends or the permission is withdrawn. Comparing with
// != works because sendDataPacket() never takes more than the block has left, so the difference
// meets the block size exactly.
bool FirmwareUpgradeSolvane::sendBlockData()
{
    while (m_upgradeAllowed && m_sendOffset - m_blockStart != m_blockSize
           && m_sendOffset < m_otaFile.size()) {
        if (!sendDataPacket())
            return false;
    }
    return true;
}

bool FirmwareUpgradeSolvane::sendDataPacket()
{
    int count = qMin(m_blockSize, m_packetSize - SolvaneOtaPacket::BlockDataHeader);
    // With 4090 bytes of a 4096-byte block sent, at most 6 more are taken.
    count = qMin(count, m_blockSize - (m_sendOffset - m_blockStart));
    count = qMin(count, m_otaFile.size() - m_sendOffset);
    const QByteArray data = m_otaFile.bytes().mid(m_sendOffset, count);
    m_sendOffset += data.size();
    if (!sendOtaPacket(SolvaneOtaPacket::blockData(nextSequence(), data), false))
        return false;
    emitProgress();
    return true;
}

void FirmwareUpgradeSolvane::emitProgress()
{
    // 100 is the run's, once the headset has checked the image: a CRC error
    // can still follow the last block and the headset's "complete".
    const int size = m_otaFile.size();
    // The product is formed in 64 bits, as an offset above 21,474,836 times 100 no longer fits an
    // int. Offset 4096 of 10000 gives 40, and the image's end gives 99. An empty image gives 0
    // instead of a division by zero. The value drops back when a block is rewound.
    emit emitSendUpdateProgress(size > 0 ? qMin(99, int(qint64(m_sendOffset) * 100 / size)) : 0);
}

// Byte 0 selects the reply and byte 2 holds the status code or the kind of a query's answer, whose
// value starts at byte 3. Device information has its list from byte 2 on. The length test makes
// byte 2 readable, and a shorter reply ends the run with an error.
void FirmwareUpgradeSolvane::handleOtaReply(const QByteArray& body)
{
    if (body.size() <= 2) {
        m_lastError = QString::fromUtf8("收到的 OTA 数据长度不足");
        return;
    }
    switch (quint8(body[0])) {
    case SolvaneOtaReport::StatusReply:
        handleStatus(quint8(body[2]));
        break;
    case SolvaneOtaReport::QueryReply:
        handleQueryReply(quint8(body[2]), body.mid(3));
        break;
    case SolvaneOtaReport::DeviceInfoReply:
        handleDeviceInfo(body.mid(2));
        break;
    default:
        break;
    }
}

void FirmwareUpgradeSolvane::handleStatus(quint8 code)
{
    // Once the last byte has gone out, an acknowledgement starts no further block; the run then
    // waits for the final status.
    const bool imageSent = m_sendOffset >= m_otaFile.size();
    switch (code) {
    case SolvaneOtaReport::StatusAcknowledged:
        if (!m_transferPaused && !imageSent)
            sendNextBlock();
        return;
    case SolvaneOtaReport::StatusResend:
        if (!m_transferPaused && !imageSent)
            resendBlock();
        return;
    case SolvaneOtaReport::StatusPaused:
        // With the transfer marked inactive the idle limit is off, so a pause may outlast it; the
        // overall time limit still counts.
        m_transferPaused = true;
        m_upgradeAllowed = false;
        m_transferActive = false;
        logOta(QString::fromUtf8("OTA 暂停"));
        return;
    case SolvaneOtaReport::StatusResumed:
        // Resuming does not continue at the old offset. The version reply leads to a new parameter
        // query, and its answer sets the offset and the permission before the next block is sent.
        m_transferActive = true;
        m_transferPaused = false;
        queryFirmwareVersion();
        return;
    case SolvaneOtaReport::StatusComplete:
        m_transferActive = false;
        m_upgradeCompleted = true;
        logOta(QString::fromUtf8("OTA 升级完成，等待设备重启"));
        return;
    default:
        break;
    }
    m_lastError = SolvaneOtaReport::statusError(code);
}

// Moves the exchange one step on: a version is followed by the parameter query, and parameters by
// the first block or a refusal. The value is taken in first, so invalid parameters stop here
// before anything is sent.
void FirmwareUpgradeSolvane::handleQueryReply(quint8 kind, const QByteArray& value)
{
    handleOtaValue(kind, value);
    if (!m_lastError.isEmpty())
        return;
    if (kind == SolvaneOtaReport::VersionKind) {
        queryUpgradeParameters(m_deviceVersion);
    } else if (kind == SolvaneOtaReport::ParametersKind) {
        if (m_upgradeAllowed)
            sendNextBlock();
        else
            m_lastError = QString::fromUtf8("设备拒绝升级");
    }
}

void FirmwareUpgradeSolvane::handleDeviceInfo(const QByteArray& tlvList)
{
    bool versionSeen = false;
    for (const auto& entry : SolvaneOtaReport::tlvEntries(tlvList)) {
        handleOtaValue(entry.first, entry.second);
        versionSeen = versionSeen || entry.first == SolvaneOtaReport::VersionKind;
    }
    // Asked after the whole list has been read, so a list that repeats the version still causes
    // one query. During preparation the transfer is inactive and nothing is sent.
    if (m_transferActive && versionSeen && m_deviceVersion >= 0 && m_lastError.isEmpty())
        queryUpgradeParameters(m_deviceVersion);
}

// Stores a version or a set of parameters; another kind or an unexpected size changes nothing.
// Version bytes 34 12 are read low byte first, as 0x1234 or 4660.
void FirmwareUpgradeSolvane::handleOtaValue(quint8 kind, const QByteArray& value)
{
    if (kind == SolvaneOtaReport::VersionKind && value.size() == SolvaneOtaReport::VersionBytes) {
        m_deviceVersion = qFromLittleEndian<qint16>(value.constData());
        m_shownVersion = m_deviceVersion;
        qDebug() << QString::fromUtf8("当前设备版本: %1")
                        .arg(SolvaneOtaReport::versionText(m_shownVersion));
        return;
    }
    if (kind != SolvaneOtaReport::ParametersKind || value.size() != SolvaneOtaReport::ParametersBytes)
        return;
    // Fixed layout, low byte first: start at 0, block size at 4, packet size at 8, permission at
    // 10. Only a permission of exactly 1 allows the upgrade.
    const quint32 start = qFromLittleEndian<quint32>(value.constData());
    const qint32 block = qFromLittleEndian<qint32>(value.constData() + 4);
    const qint16 packet = qFromLittleEndian<qint16>(value.constData() + 8);
    const bool allowed = quint8(value[10]) == 1;
    qDebug() << QString::fromUtf8("设备升级参数: start=%1 block=%2 packet=%3 allowed=%4")
                    .arg(start)
                    .arg(block)
                    .arg(packet)
                    .arg(allowed ? 1 : 0);
    // Parameters that leave no room for data, or a start past the image,
    // would send packets without progress or past the image's end.
    if (packet <= SolvaneOtaPacket::BlockStartHeader || block <= 0
        || start > quint32(m_otaFile.size())) {
        m_lastError = QString::fromUtf8("设备升级参数无效: start=%1 block=%2 packet=%3")
                          .arg(start)
                          .arg(block)
                          .arg(packet);
        logOta(m_lastError);
        return;
    }
    // The headset chooses where sending begins: a start of 8192 skips the first 8192 bytes. The
    // cast cannot overflow, as the start was checked against the image size, itself an int.
    // sendBlock() derives m_blockStart from this offset.
    m_sendOffset = int(start);
    m_blockSize = block;
    m_packetSize = packet;
    m_upgradeAllowed = allowed;
}

void FirmwareUpgradeSolvane::handleVersionInfo(const QByteArray& body)
{
    if (body.isEmpty()) {
        logOta(QString::fromUtf8("版本信息数据为空"));
        return;
    }
    const QByteArray data = body.mid(1);
    const int zero = data.indexOf('\0');
    // The text ends at the first zero byte, so padding stays out of it, while the HEX part shows
    // all the data. This reply is only logged; the version used for queries comes from
    // handleOtaValue().
    const QString ascii = QString::fromLatin1(zero < 0 ? data : data.left(zero)).trimmed();
    logOta(QString::fromUtf8("版本信息: %1 HEX=%2 ASCII=%3")
               .arg(SolvaneOtaReport::deviceKindName(quint8(body[0])), toHexText(data), ascii));
}

void FirmwareUpgradeSolvane::handleGuidInfo(const QByteArray& body)
{
    if (body.isEmpty()) {
        logOta(QString::fromUtf8("GUID 信息数据为空"));
        return;
    }
    logOta(QString::fromUtf8("GUID 信息: %1 HEX=%2")
               .arg(SolvaneOtaReport::deviceKindName(quint8(body[0])), toHexText(body.mid(1))));
}

// Ends the GUID wait of prepareForUpgrade() either way: a first byte other than 0 sets the flag,
// while 0 or an empty body records an error, so a refusal does not use up the full time-out.
void FirmwareUpgradeSolvane::handleGuidEnableReply(const QByteArray& body)
{
    if (body.isEmpty()) {
        m_lastError = QString::fromUtf8("GUID 使能返回为空");
    } else if (body[0] != 0) {
        m_guidEnabled = true;
        logOta(QString::fromUtf8("GUID 使能成功"));
    } else {
        m_lastError = QString::fromUtf8("升级文件 GUID 有误，请重新读取文件");
    }
}
