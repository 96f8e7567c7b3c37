#pragma once

#include "ZorviDeviceGlobal.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// The 64-byte report of the audio-chip headset's OTA collection (usage page
// 0xFFAB), in both directions: report id 0xAB, the tag "GM", the message type,
// the body length n and n body bytes, zeros behind them. The host sends the
// pieces of its OTA packets (type 0x09, at most 59 bytes a piece) and the
// image GUID (type 0x0B); the headset answers with OTA replies (0x89), the GUID
// enable reply (0x8B) and, by itself, version and GUID information (0x88,
// 0x8A).
class ZORVIDEVICE_EXPORT SolvaneOtaReport
{
public:
    static constexpr quint8 ReportId = 0xAB;
    static constexpr quint8 TagG = 0x47;
    static constexpr quint8 TagM = 0x4D;
    static constexpr int Size = 64;
    // The 65 bytes one read yields.
    static constexpr int ReadSize = 65;
    static constexpr int TypeOffset = 3;
    static constexpr int LengthOffset = 4;
    static constexpr int BodyOffset = 5;
    static constexpr int MaxPiece = 59;
    static constexpr quint16 UsagePage = 0xFFAB;

    static constexpr quint8 PacketType = 0x09;
    static constexpr quint8 GuidEnableType = 0x0B;
    static constexpr quint8 VersionInfoType = 0x88;
    static constexpr quint8 OtaReplyType = 0x89;
    static constexpr quint8 GuidInfoType = 0x8A;
    static constexpr quint8 GuidEnableReplyType = 0x8B;

    // Byte 0 of an OTA reply body, and the status codes of a status reply.
    static constexpr quint8 StatusReply = 0x90;
    static constexpr quint8 QueryReply = 0x91;
    static constexpr quint8 DeviceInfoReply = 0x92;
    static constexpr quint8 StatusAcknowledged = 0x00;
    static constexpr quint8 StatusSameFirmware = 0x01;
    static constexpr quint8 StatusKeyMismatch = 0x02;
    static constexpr quint8 StatusBadFormat = 0x03;
    static constexpr quint8 StatusBadCrc = 0x0B;
    static constexpr quint8 StatusResend = 0x40;
    static constexpr quint8 StatusTwsLost = 0x80;
    static constexpr quint8 StatusStopped = 0x81;
    static constexpr quint8 StatusPaused = 0xFD;
    static constexpr quint8 StatusResumed = 0xFE;
    static constexpr quint8 StatusComplete = 0xFF;

    // Value kinds of the device information list and the query replies.
    static constexpr quint8 VersionKind = 1;
    static constexpr quint8 ParametersKind = 2;
    static constexpr int VersionBytes = 2;
    static constexpr int ParametersBytes = 11;

    // A zeroed report: id, tag, type, body length and body (at most 59 bytes).
    static QByteArray build(quint8 type, const QByteArray& body);
    // The reports that carry one packet, in 59-byte pieces (none for an empty
    // packet).
    static QList<QByteArray> pieces(const QByteArray& packet);

    // One 65-byte read as a 64-byte report: kept when it starts with the id,
    // the id put ahead of a read that starts with the tag, a zero byte ahead
    // of the id dropped; empty for a read of another kind.
    static QByteArray normalise(const QByteArray& read);
    enum class Check { NotOta, BadTag, BadLength, Framed };
    // Whether a normalised report is framed: at least 5 bytes with the id, the
    // tag, and a body that ends before the report does.
    static Check check(const QByteArray& report);
    static quint8 type(const QByteArray& report);
    static QByteArray body(const QByteArray& report);

    // The entries (type, value) of a TLV list, up to the first that runs past
    // its end.
    static QList<QPair<quint8, QByteArray>> tlvEntries(const QByteArray& list);

    // The texts the headset's codes stand for.
    // A failure status's text; empty for the statuses that are no failure.
    static QString statusError(quint8 status);
    static QString deviceKindName(quint8 kind);
    // A version as its four 4-bit digits from the most significant: 1.2.3.4.
    static QString versionText(int version);
    // Two upper-case hexadecimal digits a byte, separated by blanks.
    static QString toHexText(const QByteArray& bytes);
};
