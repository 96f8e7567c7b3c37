/*
 * Builds and reads the fixed 64-byte reports that carry the OTA packets. Going out, pieces cuts a
 * packet and frames each cut through build. Coming in, a raw read passes through normalise first,
 * then check, and then type and body read it at fixed offsets. The remaining methods turn reply
 * values into entries or display text.
 */
#include "SolvaneOtaReport.h"

QByteArray SolvaneOtaReport::build(quint8 type, const QByteArray& body)
{
    QByteArray report(Size, '\0');
    const int length = qMin(body.size(), MaxPiece);
    report[0] = char(ReportId);
    report[1] = char(TagG);
    report[2] = char(TagM);
    report[TypeOffset] = char(type);
    report[LengthOffset] = char(length);
    // A body over 59 bytes is cut here; replacing equal lengths keeps the report at 64 bytes,
    // since 5 + 59 = 64.
    report.replace(BodyOffset, length, body.left(length));
    return report;
}

QList<QByteArray> SolvaneOtaReport::pieces(const QByteArray& packet)
{
    QList<QByteArray> reports;
    for (int offset = 0; offset < packet.size(); offset += MaxPiece)
        reports.append(build(PacketType, packet.mid(offset, MaxPiece)));
    return reports;
}

QByteArray SolvaneOtaReport::normalise(const QByteArray& read)
{
    if (read.size() < 2)
        return QByteArray();
    if (quint8(read[0]) == ReportId)
        return read.left(Size);
    // The id is missing, so it is put in front and 63 bytes of the read are kept to stay within
    // 64.
    if (quint8(read[0]) == TagG && quint8(read[1]) == TagM)
        return char(ReportId) + read.left(Size - 1);
    if (quint8(read[1]) == ReportId)
        return read.mid(1, Size);
    return QByteArray();
}

SolvaneOtaReport::Check SolvaneOtaReport::check(const QByteArray& report)
{
    if (report.size() < BodyOffset || quint8(report[0]) != ReportId)
        return Check::NotOta;
    if (quint8(report[1]) != TagG || quint8(report[2]) != TagM)
        return Check::BadTag;
    // The last body byte sits at LengthOffset + n and must lie inside the report: in 64 bytes n =
    // 59 ends at 63 and passes, n = 60 is refused.
    if (quint8(report[LengthOffset]) + LengthOffset >= report.size())
        return Check::BadLength;
    return Check::Framed;
}

quint8 SolvaneOtaReport::type(const QByteArray& report)
{
    return report.size() > TypeOffset ? quint8(report[TypeOffset]) : 0;
}

QByteArray SolvaneOtaReport::body(const QByteArray& report)
{
    if (report.size() <= LengthOffset)
        return QByteArray();
    // mid stops at the report's end, so a length too large gives a shorter body; check is what
    // tells the two apart.
    return report.mid(BodyOffset, quint8(report[LengthOffset]));
}

QList<QPair<quint8, QByteArray>> SolvaneOtaReport::tlvEntries(const QByteArray& list)
{
    QList<QPair<quint8, QByteArray>> entries;
    int at = 0;
    while (list.size() - at >= 2) {
        const quint8 entryType = quint8(list[at]);
        const int length = quint8(list[at + 1]);
        // For 01 02 34 12 03 05 00 the first entry is (1, 34 12); the second claims five bytes
        // with one left, so the list ends there.
        if (at + 2 + length > list.size())
            break;
        entries.append({entryType, list.mid(at + 2, length)});
        at += 2 + length;
    }
    return entries;
}

QString SolvaneOtaReport::statusError(quint8 status)
{
    switch (status) {
    case StatusAcknowledged:
    case StatusResend:
    case StatusPaused:
    case StatusResumed:
    case StatusComplete:
        return QString();
    case StatusSameFirmware:
        return QString::fromUtf8("要升级的固件和当前固件一致");
    case StatusKeyMismatch:
        return QString::fromUtf8("芯片和程序之间的 KEY 不匹配");
    case StatusBadFormat:
        return QString::fromUtf8("升级文件格式错误，不是规定的 .fot 文件");
    case StatusBadCrc:
        return QString::fromUtf8("CRC 校验错误");
    case StatusTwsLost:
        return QString::fromUtf8("TWS 连接已断开");
    case StatusStopped:
        return QString::fromUtf8("设备返回停止升级状态");
    default:
        break;
    }
    return QString::fromUtf8("设备返回未知状态: 0x%1")
        .arg(QString::number(status, 16).toUpper().rightJustified(2, QLatin1Char('0')));
}

QString SolvaneOtaReport::deviceKindName(quint8 kind)
{
    switch (kind) {
    case 1:
        return QString::fromUtf8("TWS左耳版本号");
    case 2:
        return QString::fromUtf8("TWS右耳版本号");
    case 3:
        return QString::fromUtf8("立体耳机版本号");
    case 4:
        return QString::fromUtf8("Dongle版本号");
    default:
        break;
    }
    return QString::fromUtf8("未知设备类型");
}

QString SolvaneOtaReport::versionText(int version)
{
    // Digits print in decimal, so 0x1A05 reads 1.10.0.5.
    return QStringLiteral("%1.%2.%3.%4")
        .arg((version >> 12) & 0xF)
        .arg((version >> 8) & 0xF)
        .arg((version >> 4) & 0xF)
        .arg(version & 0xF);
}

QString SolvaneOtaReport::toHexText(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}
