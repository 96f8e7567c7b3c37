#pragma once

#include "PeerNetLimits.h"

#include <QByteArray>
#include <QDateTime>
#include <QFileInfo>
#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QVariantMap>

// The unit that the LAN library puts on a TCP stream: a 24-byte header, an
// optional JSON metadata block and an optional payload. A message travels as one
// package or as a chain of packages sharing a randomFlag, which the receiver
// joins back into one. Held by shared pointer; the last holder destroys it.
//
// Header, packed, little-endian, single-byte fields signed:
//   0 packageMark (0x7D)          1 packageFlag (kind 1..4)     2 randomFlag (> 0)
//   6 metaDataFormat (1 plain, 2 compressed)
//   7 metaDataTotalSize          11 metaDataCurrentSize
//  15 payloadDataFormat          16 payloadDataTotalSize       20 payloadDataCurrentSize
// Sizes are -1 when the block is absent; a current size never exceeds its total.
class PeerNetPackage
{
public:
    enum Kind : qint8 {
        DataTransport = 1,
        DataRequest = 2,
        FileDataTransport = 3,
        FileDataRequest = 4,
    };
    enum Format : qint8 {
        Plain = 1,
        Compressed = 2,
    };
    static constexpr int headerSize = 24;
    static constexpr qint8 packageMarkByte = 0x7D;

    // Header fields.
    qint8 packageMark = packageMarkByte;
    qint8 packageFlag = 0;
    qint32 randomFlag = 0;
    qint8 metaDataFormat = Plain;
    qint32 metaDataTotalSize = -1;
    qint32 metaDataCurrentSize = -1;
    qint8 payloadDataFormat = Plain;
    qint32 payloadDataTotalSize = -1;
    qint32 payloadDataCurrentSize = -1;

    // Both blocks are held whole.
    bool isCompletePackage = false;
    // A join with another package failed; it joins with nothing any more.
    bool isAbandonPackage = false;
    // A compressed block of this package did not inflate to exactly its count:
    // the stream that carried it is broken.
    bool isCorruptPackage = false;
    QByteArray metaData;
    QByteArray payloadData;
    // On a receiver: the file that this package's file data is written into.
    QString localFilePath;
    // On a sender: where the carried part lies in the whole payload and its
    // uncompressed length, for progress reports; never sent.
    qint32 payloadPartOffset = -1;
    qint32 payloadPartLength = -1;
    // The metadata, parsed once the package is complete.
    QVariantMap metaDataMap;

    // The readiness of the front of a receive buffer: above 0 the bytes still
    // missing, 0 a whole package stands at the front, -1 the front byte does not
    // start a valid header.
    static int checkReceiveBuffer(const QByteArray& buffer);
    // For a buffer whose front holds a valid header: why that header asks more
    // than the limits allow, or an empty text when it stays within them.
    static QString checkHeaderLimits(const QByteArray& buffer, const PeerNetLimits& limits);
    // The header fields of the package at the front of a buffer, without its
    // blocks; false while the header is incomplete or not valid.
    static bool readFrontHeader(const QByteArray& buffer, PeerNetPackage& header);
    // Takes one package off the front of a buffer whose check gave 0.
    static QSharedPointer<PeerNetPackage> readPackage(QByteArray& buffer);

    // Inflates compressed blocks, decides completeness and parses the metadata.
    // False when a compressed block did not inflate to exactly its count (the
    // block is then empty and the package marked corrupt).
    bool refreshPackage();

    // The packages of kind 1 that carry a payload, cut into parts of splitSize
    // bytes (-1: one part), in part order.
    static QList<QSharedPointer<PeerNetPackage>> createPackagesFromPayloadData(const QString& targetActionFlag,
        const QByteArray& payload, const QVariantMap& appendData, qint32 randomFlag, qint64 splitSize,
        bool compress);
    // One package of kind 3 carrying a file chunk; with an existing regular
    // file, its metadata also describes the file.
    static QSharedPointer<PeerNetPackage> createFileDataPackage(const QString& targetActionFlag,
        const QFileInfo& fileInfo, const QByteArray& chunk, const QVariantMap& appendData, qint32 randomFlag,
        bool compress);
    static QSharedPointer<PeerNetPackage> createDataRequestPackage(qint32 randomFlag);
    static QSharedPointer<PeerNetPackage> createFileDataRequestPackage(qint32 randomFlag);

    // Appends a later chunk of the same message to this package (the one
    // received first). On failure both packages are abandoned.
    bool mixPackage(const QSharedPointer<PeerNetPackage>& other);

    // The 24 header bytes.
    QByteArray headerBytes() const;
    // What goes on the stream: the header, then the metadata when its current
    // size is above 0, then the payload when its current size is above 0.
    QByteArray wireBytes() const;

    // The metadata, each with its default when absent.
    QString targetActionFlag() const;
    QVariantMap appendData() const;
    QString fileName() const;
    qint64 fileSize() const;
    int filePermissions() const;
    QDateTime fileCreatedTime() const;
    QDateTime fileLastReadTime() const;
    QDateTime fileLastModifiedTime() const;
};
