// The headset upgrader's side of the OTA channel: reports written, replies
// read, checked and handed to their handlers.

#include "FirmwareUpgradeSolvane.h"

#include "SolvaneOtaReport.h"
#include "UHid.h"

#include <QDebug>

// Each failure leaves its reason in m_lastError. The reply handlers rely on this: they ignore the
// results of their sends, and the filled error ends the wait they were called from.
bool FirmwareUpgradeSolvane::writeRawReport(const QByteArray& report)
{
    if (!m_hidDevice || !m_deviceConnected) {
        m_lastError = QString::fromUtf8("设备未连接，无法发送数据");
        return false;
    }
    if (m_hidDevice->writeRaw(reinterpret_cast<const unsigned char*>(report.constData()),
                              report.size())
        < 0) {
        m_lastError = QString::fromUtf8("HID 数据发送失败");
        return false;
    }
    return true;
}

bool FirmwareUpgradeSolvane::writeReport(const QByteArray& payload)
{
    QByteArray report(SolvaneOtaReport::Size, '\0');
    report[0] = char(SolvaneOtaReport::ReportId);
    // The report always has its full size: a shorter payload is followed by zeros, and anything
    // beyond Size - 1 bytes is cut off, since a longer replacement would make the report grow.
    const QByteArray carried = payload.left(SolvaneOtaReport::Size - 1);
    report.replace(1, carried.size(), carried);
    return writeRawReport(report);
}

// Two tag bytes, the type, the length and then the GUID of the loaded image. The length byte is
// the constant, so it holds only while guid() returns exactly GuidBytes bytes.
QByteArray FirmwareUpgradeSolvane::buildGuidEnablePayload() const
{
    QByteArray payload;
    payload.append(char(SolvaneOtaReport::TagG)).append(char(SolvaneOtaReport::TagM));
    payload.append(char(SolvaneOtaReport::GuidEnableType)).append(char(FotImage::GuidBytes));
    payload.append(m_otaFile.guid());
    return payload;
}

// Stops at the first piece that fails. With continueBlock the rest of the block follows at once
// through sendBlockData(), whose own packets pass false and so do not start that loop again.
bool FirmwareUpgradeSolvane::sendOtaPacket(const QByteArray& packet, bool continueBlock)
{
    for (const QByteArray& piece : SolvaneOtaReport::pieces(packet)) {
        if (!writeRawReport(piece))
            return false;
    }
    return continueBlock ? sendBlockData() : true;
}

// True only when a report was handled. Silence, a lost device and an unusable report all give
// false; the lost device is told apart by m_deviceConnected.
bool FirmwareUpgradeSolvane::pollReport(int readTimeoutMs)
{
    if (!m_hidDevice || !m_deviceConnected)
        return false;
    unsigned char buffer[SolvaneOtaReport::ReadSize] = {};
    const int read = m_hidDevice->readTimeoutResult(buffer, readTimeoutMs);
    if (read < 0) {
        // The headset left the bus: no reply will come.
        m_deviceConnected = false;
        logOta(QStringLiteral("the OTA interface cannot be read"));
        return false;
    }
    if (read == 0)
        return false;
    // The whole buffer is handed on and not just the bytes read; it starts zeroed, so a short
    // report is followed by zeros.
    const QByteArray bytes(reinterpret_cast<const char*>(buffer), SolvaneOtaReport::ReadSize);
    const QByteArray report = SolvaneOtaReport::normalise(bytes);
    if (report.isEmpty()) {
        qDebug() << "[TZ4 OTA] ignore non-OTA HID report:" << toHexText(bytes.left(8));
        return false;
    }
    return parseReport(report);
}

// Type and body are taken only from a report that passed the framing check. Handlers send from
// inside this call, so a complete block can go out before the next report is read. True means
// recognised, even if the handler recorded an error.
bool FirmwareUpgradeSolvane::parseReport(const QByteArray& report)
{
    switch (SolvaneOtaReport::check(report)) {
    case SolvaneOtaReport::Check::NotOta:
        return false;
    case SolvaneOtaReport::Check::BadTag:
        qDebug() << "[TZ4 OTA] invalid OTA header:" << toHexText(report.left(8));
        return false;
    case SolvaneOtaReport::Check::BadLength:
        qDebug() << "[TZ4 OTA] invalid OTA length:" << toHexText(report.left(8));
        return false;
    case SolvaneOtaReport::Check::Framed:
        break;
    }
    const QByteArray body = SolvaneOtaReport::body(report);
    switch (SolvaneOtaReport::type(report)) {
    case SolvaneOtaReport::OtaReplyType:
        handleOtaReply(body);
        return true;
    case SolvaneOtaReport::VersionInfoType:
        handleVersionInfo(body);
        return true;
    case SolvaneOtaReport::GuidInfoType:
        handleGuidInfo(body);
        return true;
    case SolvaneOtaReport::GuidEnableReplyType:
        handleGuidEnableReply(body);
        return true;
    default:
        break;
    }
    qDebug() << "[TZ4 OTA] unhandled OTA opcode:"
             << QString::number(SolvaneOtaReport::type(report), 16) << toHexText(report.left(8));
    return false;
}

QString FirmwareUpgradeSolvane::toHexText(const QByteArray& bytes)
{
    return SolvaneOtaReport::toHexText(bytes);
}

void FirmwareUpgradeSolvane::logOta(const QString& text)
{
    qDebug() << "[TZ4 OTA]" << text;
}
