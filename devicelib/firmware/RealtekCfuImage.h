#pragma once

#include "ZorviDeviceGlobal.h"

#include <QByteArray>
#include <QList>
#include <QString>

// One image of a Realtek package: the folder's "ImgPacketFile.offer.bin" (the
// 16-byte offer, further bytes ignored) and "ImgPacketFile.payload.bin" (the
// records: a little-endian 32-bit address, a length byte of 1 to 52, that many
// data bytes; a length byte 0 or the end of the file ends them).
//
// load() takes an image only when it can be sent whole: both files present
// (names compared with their case), the offer at least 16 bytes, at least one
// record, and every record within its file and within the 52 data bytes a
// content report holds.
class ZORVIDEVICE_EXPORT RealtekCfuImage
{
public:
    static constexpr int OfferBytes = 16;
    static constexpr int RecordHeaderBytes = 5;
    static constexpr int RecordDataMax = 52;
    // Output report ids and sizes (report id included).
    static constexpr quint8 OfferReportId = 0x2D;
    static constexpr quint8 ContentReportId = 0x2A;
    static constexpr int OfferReportSize = 17;
    static constexpr int ContentReportSize = 61;
    // The offer bits the upgrader sets: ignore the version, reset at once.
    static constexpr quint8 ForceBits = 0xC0;
    // The content flags.
    static constexpr quint8 FirstBlock = 0x80;
    static constexpr quint8 LastBlock = 0x40;
    // Where the device's answers carry their status.
    static constexpr int OfferStatusByte = 13;
    static constexpr int ContentStatusByte = 5;
    // The sequence number of the content report answered (little-endian).
    static constexpr int AnswerSequenceByte = 1;
    static constexpr quint8 OfferAccepted = 0x01;
    static constexpr quint8 OfferAcceptedToo = 0x04;
    static constexpr quint8 ContentSuccess = 0x00;

    static QString offerFileName();
    static QString payloadFileName();

    struct Record
    {
        quint32 address = 0;
        QByteArray data;
    };

    // Reads and checks the image of `folder`; false, with `why` set, leaves
    // the image empty.
    bool load(const QString& folder, QString* why);
    void clear();
    bool isEmpty() const { return m_records.isEmpty(); }

    QByteArray offer() const { return m_offer; }
    const QList<Record>& records() const { return m_records; }

    // The offer as written: report id, the offer with the force bits set in
    // its byte 1.
    QByteArray offerReport() const;
    // The content report of record `index`: flags (first, last), length,
    // sequence number, the address relative to the first record's, the data
    // padded with 0.
    QByteArray contentReport(int index, quint16 sequence) const;

private:
    QByteArray m_offer;
    QList<Record> m_records;
};
