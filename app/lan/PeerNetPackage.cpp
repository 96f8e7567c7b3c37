/*
 * Turns messages into binary packages for a byte stream and back. A sender fills packages through
 * the create methods and lays them out with wireBytes. A receiver gathers bytes in a buffer:
 * checkReceiveBuffer must give 0 before readPackage cuts a package off the front, and
 * checkHeaderLimits can judge the announced sizes as soon as the header is there. readPackage
 * inflates the blocks through refreshPackage; mixPackage then joins the chunks of a split message
 * until both current sizes reach their totals, which is when the getters find the metadata.
 */
#include "PeerNetPackage.h"

#include "PeerNetCompression.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

#include <algorithm>
#include <limits>

namespace {

// Byte offsets of the header fields.
constexpr int markOffset = 0;
constexpr int flagOffset = 1;
constexpr int randomFlagOffset = 2;
constexpr int metaDataFormatOffset = 6;
constexpr int metaDataTotalSizeOffset = 7;
constexpr int metaDataCurrentSizeOffset = 11;
constexpr int payloadDataFormatOffset = 15;
constexpr int payloadDataTotalSizeOffset = 16;
constexpr int payloadDataCurrentSizeOffset = 20;

// The packed layout puts 32-bit values at unaligned offsets such as 7 and 11, so they go through
// the endian helpers.
qint32 readInt32(const char* header, int offset)
{
    return qFromLittleEndian<qint32>(header + offset);
}

void writeInt32(char* header, int offset, qint32 value)
{
    qToLittleEndian<qint32>(value, header + offset);
}

void readHeader(const char* header, PeerNetPackage& package)
{
    package.packageMark = static_cast<qint8>(header[markOffset]);
    package.packageFlag = static_cast<qint8>(header[flagOffset]);
    package.randomFlag = readInt32(header, randomFlagOffset);
    package.metaDataFormat = static_cast<qint8>(header[metaDataFormatOffset]);
    package.metaDataTotalSize = readInt32(header, metaDataTotalSizeOffset);
    package.metaDataCurrentSize = readInt32(header, metaDataCurrentSizeOffset);
    package.payloadDataFormat = static_cast<qint8>(header[payloadDataFormatOffset]);
    package.payloadDataTotalSize = readInt32(header, payloadDataTotalSizeOffset);
    package.payloadDataCurrentSize = readInt32(header, payloadDataCurrentSizeOffset);
}

bool formatValid(qint8 format)
{
    return format == PeerNetPackage::Plain || format == PeerNetPackage::Compressed;
}

// A block may be announced but left out of this package: total 100 with current 0 or -1 passes,
// while total -1 with current 0 fails.
bool sizesValid(qint32 total, qint32 current)
{
    return total >= -1 && current >= -1 && current <= total;
}

bool headerValid(const PeerNetPackage& header)
{
    return header.packageMark == PeerNetPackage::packageMarkByte
        && header.packageFlag >= PeerNetPackage::DataTransport && header.packageFlag <= PeerNetPackage::FileDataRequest
        && header.randomFlag > 0
        && formatValid(header.metaDataFormat) && sizesValid(header.metaDataTotalSize, header.metaDataCurrentSize)
        && formatValid(header.payloadDataFormat)
        && sizesValid(header.payloadDataTotalSize, header.payloadDataCurrentSize);
}

// An absent block's -1 must count as 0, or it would take a byte from the other block. The sum is
// 64-bit because two sizes near 2^31 don't fit in 32 bits.
qint64 bytesAfterHeader(const PeerNetPackage& header)
{
    return qint64(std::max<qint32>(header.metaDataCurrentSize, 0))
        + qint64(std::max<qint32>(header.payloadDataCurrentSize, 0));
}

QByteArray compactJson(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QJsonObject routingObject(const QString& targetActionFlag, const QVariantMap& appendData)
{
    QJsonObject object;
    object.insert(QStringLiteral("targetActionFlag"), targetActionFlag);
    object.insert(QStringLiteral("appendData"), QJsonObject::fromVariantMap(appendData));
    return object;
}

// A part goes compressed only when compression shortens it: a receiver refuses
// a block longer than the whole it belongs to.
void storePart(PeerNetPackage& package, const QByteArray& part, bool compress)
{
    // The current size counts the bytes that travel, while the total set by the caller counts
    // uncompressed ones. A 1000-byte part that shrinks to 400 goes out with current 400; one that
    // grows to 1010 goes out plain.
    if (compress) {
        QByteArray block = PeerNetCompression::compress(part);
        if (block.size() < part.size()) {
            package.payloadDataFormat = PeerNetPackage::Compressed;
            package.payloadData = block;
            package.payloadDataCurrentSize = block.size();
            return;
        }
    }
    package.payloadDataFormat = PeerNetPackage::Plain;
    package.payloadData = part;
    package.payloadDataCurrentSize = part.size();
}

// Replaces a compressed block by what it inflates to, capped by the block's
// total. An absent block stays absent.
bool inflateBlock(qint8& format, QByteArray& block, qint32& currentSize, qint32 totalSize)
{
    if (format != PeerNetPackage::Compressed)
        return true;
    // Reset first so that a later refreshPackage, such as the one at the end of mixPackage,
    // doesn't inflate the same bytes again.
    format = PeerNetPackage::Plain;
    if (block.isEmpty())
        return true;
    QByteArray inflated;
    // The whole message's total is the cap, as the header carries no uncompressed length for a
    // single part.
    const bool ok = PeerNetCompression::inflate(block, std::max<qint32>(totalSize, 0), inflated);
    block = inflated;
    // From here on the current size counts uncompressed bytes, like the total, so the two can be
    // compared and chunks added up.
    currentSize = block.size();
    return ok;
}

} // namespace

int PeerNetPackage::checkReceiveBuffer(const QByteArray& buffer)
{
    // Nothing is validated until the header is whole; a buffer of 10 bytes gives 14.
    if (buffer.size() < headerSize)
        return headerSize - buffer.size();
    PeerNetPackage header;
    readHeader(buffer.constData(), header);
    if (!headerValid(header))
        return -1;
    const qint64 needed = bytesAfterHeader(header);
    if (needed == 0)
        return 0;
    // With 100 metadata and 50 payload bytes announced and 60 bytes buffered, 36 lie past the
    // header and 114 are missing. A negative result means that later bytes follow this package.
    const qint64 missing = needed - (buffer.size() - headerSize);
    if (missing <= 0)
        return 0;
    // Two sizes near 2^31 can leave more missing than an int holds; unclamped, the value could
    // turn negative and read as an invalid header.
    return int(std::min<qint64>(missing, std::numeric_limits<int>::max()));
}

bool PeerNetPackage::readFrontHeader(const QByteArray& buffer, PeerNetPackage& header)
{
    if (buffer.size() < headerSize)
        return false;
    readHeader(buffer.constData(), header);
    return headerValid(header);
}

// The totals are enough for a valid header: current sizes don't exceed them, and they also cap
// what a compressed block inflates to. A buffer shorter than a header gives an empty text too, so
// that answer only counts once the header is whole.
QString PeerNetPackage::checkHeaderLimits(const QByteArray& buffer, const PeerNetLimits& limits)
{
    if (buffer.size() < headerSize)
        return QString();
    PeerNetPackage header;
    readHeader(buffer.constData(), header);
    if (header.metaDataTotalSize > limits.metaDataMaximumBytes)
        return QStringLiteral("metadata of %1 bytes is above the limit of %2")
            .arg(header.metaDataTotalSize)
            .arg(limits.metaDataMaximumBytes);
    if (header.payloadDataTotalSize > limits.messageMaximumBytes)
        return QStringLiteral("payload of %1 bytes is above the limit of %2")
            .arg(header.payloadDataTotalSize)
            .arg(limits.messageMaximumBytes);
    return QString();
}

// Without a prior 0 from checkReceiveBuffer the header read could run past the buffer. A block
// that fails to inflate still yields a package, so the caller has to look at isCorruptPackage.
QSharedPointer<PeerNetPackage> PeerNetPackage::readPackage(QByteArray& buffer)
{
    auto package = QSharedPointer<PeerNetPackage>::create();
    readHeader(buffer.constData(), *package);
    int position = headerSize;
    if (package->metaDataCurrentSize > 0) {
        package->metaData = buffer.mid(position, package->metaDataCurrentSize);
        position += package->metaDataCurrentSize;
    }
    if (package->payloadDataCurrentSize > 0) {
        package->payloadData = buffer.mid(position, package->payloadDataCurrentSize);
        position += package->payloadDataCurrentSize;
    }
    buffer.remove(0, position);
    package->refreshPackage();
    return package;
}

bool PeerNetPackage::refreshPackage()
{
    const bool metaOk = inflateBlock(metaDataFormat, metaData, metaDataCurrentSize, metaDataTotalSize);
    const bool payloadOk = inflateBlock(payloadDataFormat, payloadData, payloadDataCurrentSize, payloadDataTotalSize);
    if (!metaOk || !payloadOk) {
        isCorruptPackage = true;
        return false;
    }
    // An absent block has -1 in both fields and counts as held, so a request without blocks is
    // complete. A chunk with payload total 10 and current 4 returns true here: being incomplete is
    // no error.
    if (metaDataTotalSize != metaDataCurrentSize || payloadDataTotalSize != payloadDataCurrentSize)
        return true;
    isCompletePackage = true;
    if (!metaData.isEmpty())
        metaDataMap = QJsonDocument::fromJson(metaData).object().toVariantMap();
    return true;
}

QList<QSharedPointer<PeerNetPackage>> PeerNetPackage::createPackagesFromPayloadData(const QString& targetActionFlag,
    const QByteArray& payload, const QVariantMap& appendData, qint32 randomFlag, qint64 splitSize, bool compress)
{
    QByteArray meta;
    if (!targetActionFlag.isEmpty() || !appendData.isEmpty())
        meta = compactJson(routingObject(targetActionFlag, appendData));
    const qint32 metaSize = meta.isEmpty() ? -1 : meta.size();

    QList<QSharedPointer<PeerNetPackage>> packages;
    // The cutting loop would make no package for an empty payload; this one still carries the
    // metadata, with payload sizes of -1.
    if (payload.isEmpty()) {
        auto package = QSharedPointer<PeerNetPackage>::create();
        package->packageFlag = DataTransport;
        package->randomFlag = randomFlag;
        package->metaDataTotalSize = metaSize;
        package->metaDataCurrentSize = metaSize;
        package->metaData = meta;
        package->isCompletePackage = true;
        packages.append(package);
        return packages;
    }

    // A size of 0 or less would never end the cutting; it sends one part.
    const qint64 partSize = splitSize > 0 ? splitSize : payload.size();
    // A payload of 10 with splitSize 4 gives offsets 0, 4 and 8 with lengths 4, 4 and 2. Each part
    // is compressed on its own, so the receiver can inflate it on arrival and join plain bytes.
    for (qint64 offset = 0; offset < payload.size(); offset += partSize) {
        const qint64 length = std::min<qint64>(partSize, payload.size() - offset);
        auto package = QSharedPointer<PeerNetPackage>::create();
        package->packageFlag = DataTransport;
        package->randomFlag = randomFlag;
        package->metaDataTotalSize = metaSize;
        // The metadata travels once, in the first part. Later parts repeat its total, which
        // mixPackage compares, but announce 0 bytes of it, or -1 when the message has none.
        if (offset == 0) {
            package->metaDataCurrentSize = metaSize;
            package->metaData = meta;
        } else {
            package->metaDataCurrentSize = meta.isEmpty() ? -1 : 0;
        }
        package->payloadDataTotalSize = payload.size();
        storePart(*package, payload.mid(int(offset), int(length)), compress);
        package->payloadPartOffset = qint32(offset);
        package->payloadPartLength = qint32(length);
        packages.append(package);
    }
    // Several parts each stay incomplete, as none holds the whole message. The getters give
    // defaults on these packages until refreshPackage fills metaDataMap.
    if (packages.size() == 1)
        packages.first()->isCompletePackage = true;
    return packages;
}

// Each chunk is a whole message: the payload total is the chunk's length, and the file's size
// travels only in the metadata. That block is present even with an empty flag and no append data.
QSharedPointer<PeerNetPackage> PeerNetPackage::createFileDataPackage(const QString& targetActionFlag,
    const QFileInfo& fileInfo, const QByteArray& chunk, const QVariantMap& appendData, qint32 randomFlag,
    bool compress)
{
    QJsonObject object = routingObject(targetActionFlag, appendData);
    QFileInfo info(fileInfo);
    // QFileInfo caches what it reads; without the refresh, a file changed since then would be
    // described by old sizes and times.
    info.refresh();
    // A folder, a missing file or an empty path leaves these keys out, so the receiver sees an
    // empty name and a size of -1.
    if (!info.filePath().isEmpty() && info.exists() && info.isFile()) {
        // Some file systems keep no birth time; the modification time stands in, so the
        // peer gets a real time and never the number of an invalid date.
        const QDateTime created = info.birthTime().isValid() ? info.birthTime() : info.lastModified();
        object.insert(QStringLiteral("fileName"), info.fileName());
        object.insert(QStringLiteral("fileSize"), info.size());
        object.insert(QStringLiteral("filePermissions"), int(info.permissions()));
        object.insert(QStringLiteral("fileCreatedTime"), created.toMSecsSinceEpoch());
        object.insert(QStringLiteral("fileLastReadTime"), info.lastRead().toMSecsSinceEpoch());
        object.insert(QStringLiteral("fileLastModifiedTime"), info.lastModified().toMSecsSinceEpoch());
    }
    const QByteArray meta = compactJson(object);

    auto package = QSharedPointer<PeerNetPackage>::create();
    package->packageFlag = FileDataTransport;
    package->randomFlag = randomFlag;
    package->metaDataTotalSize = meta.size();
    package->metaDataCurrentSize = meta.size();
    package->metaData = meta;
    package->payloadDataTotalSize = chunk.size();
    storePart(*package, chunk, compress);
    package->payloadPartOffset = 0;
    package->payloadPartLength = chunk.size();
    package->isCompletePackage = true;
    return package;
}

QSharedPointer<PeerNetPackage> PeerNetPackage::createDataRequestPackage(qint32 randomFlag)
{
    auto package = QSharedPointer<PeerNetPackage>::create();
    package->packageFlag = DataRequest;
    package->randomFlag = randomFlag;
    package->isCompletePackage = true;
    return package;
}

QSharedPointer<PeerNetPackage> PeerNetPackage::createFileDataRequestPackage(qint32 randomFlag)
{
    auto package = createDataRequestPackage(randomFlag);
    package->packageFlag = FileDataRequest;
    return package;
}

// Both packages must have been through refreshPackage, as those from readPackage have, so that
// plain bytes are joined and counted. The header carries no part offset, so chunks must be joined
// in sending order. True means the chunk was taken; isCompletePackage tells whether the message is
// whole.
bool PeerNetPackage::mixPackage(const QSharedPointer<PeerNetPackage>& other)
{
    auto refuse = [&](const char* why) {
        qWarning().noquote() << "PeerNetPackage::mixPackage:" << why;
        isAbandonPackage = true;
        if (other)
            other->isAbandonPackage = true;
        return false;
    };
    if (!other)
        return refuse("mix package is null");
    if (isCompletePackage)
        return refuse("current package is complete");
    if (other->isCompletePackage)
        return refuse("mix package is complete");
    if (isAbandonPackage)
        return refuse("current package is abandon package");
    if (other->isAbandonPackage)
        return refuse("mix package is abandon package");
    if (randomFlag != other->randomFlag)
        return refuse("randomFlag not same");
    if (metaDataTotalSize != other->metaDataTotalSize)
        return refuse("metaDataTotalSize not same");
    // Counted in 64 bits: two 32-bit sizes from a peer may not add up in 32.
    if (qint64(metaDataTotalSize) < qint64(metaDataCurrentSize) + other->metaDataCurrentSize)
        return refuse("metaDataCurrentSize overmuch");
    if (payloadDataTotalSize != other->payloadDataTotalSize)
        return refuse("payloadDataTotalSize not same");
    // With a total of 100 and 60 bytes held, a chunk of 50 is refused before anything is appended.
    if (qint64(payloadDataTotalSize) < qint64(payloadDataCurrentSize) + other->payloadDataCurrentSize)
        return refuse("payloadDataCurrentSize overmuch");
    if (metaDataTotalSize <= 0 && payloadDataTotalSize <= 0)
        return refuse("data error");

    // A block that a chunk leaves out (-1) adds nothing.
    if (metaDataTotalSize > 0 && other->metaDataCurrentSize > 0) {
        metaData.append(other->metaData);
        metaDataCurrentSize = std::max<qint32>(metaDataCurrentSize, 0) + other->metaDataCurrentSize;
    }
    if (payloadDataTotalSize > 0 && other->payloadDataCurrentSize > 0) {
        payloadData.append(other->payloadData);
        // A held size of -1 is raised to 0 first: a chunk of 50 then gives 50, where plain
        // addition would give 49 and the message would never count as complete.
        payloadDataCurrentSize = std::max<qint32>(payloadDataCurrentSize, 0) + other->payloadDataCurrentSize;
    }
    refreshPackage();
    return true;
}

QByteArray PeerNetPackage::headerBytes() const
{
    QByteArray header(headerSize, '\0');
    char* bytes = header.data();
    bytes[markOffset] = static_cast<char>(packageMark);
    bytes[flagOffset] = static_cast<char>(packageFlag);
    writeInt32(bytes, randomFlagOffset, randomFlag);
    bytes[metaDataFormatOffset] = static_cast<char>(metaDataFormat);
    writeInt32(bytes, metaDataTotalSizeOffset, metaDataTotalSize);
    writeInt32(bytes, metaDataCurrentSizeOffset, metaDataCurrentSize);
    bytes[payloadDataFormatOffset] = static_cast<char>(payloadDataFormat);
    writeInt32(bytes, payloadDataTotalSizeOffset, payloadDataTotalSize);
    writeInt32(bytes, payloadDataCurrentSizeOffset, payloadDataCurrentSize);
    return header;
}

QByteArray PeerNetPackage::wireBytes() const
{
    // The header announces the current sizes as they stand, so they must match the blocks; the
    // minimum below only keeps each copy inside its block.
    QByteArray bytes = headerBytes();
    if (metaDataCurrentSize > 0)
        bytes.append(metaData.constData(), std::min<int>(metaDataCurrentSize, metaData.size()));
    if (payloadDataCurrentSize > 0)
        bytes.append(payloadData.constData(), std::min<int>(payloadDataCurrentSize, payloadData.size()));
    return bytes;
}

QString PeerNetPackage::targetActionFlag() const
{
    return metaDataMap.value(QStringLiteral("targetActionFlag")).toString();
}

QVariantMap PeerNetPackage::appendData() const
{
    return metaDataMap.value(QStringLiteral("appendData")).toMap();
}

QString PeerNetPackage::fileName() const
{
    return metaDataMap.value(QStringLiteral("fileName")).toString();
}

// The default of -1 tells a missing size from an empty file's 0.
qint64 PeerNetPackage::fileSize() const
{
    return metaDataMap.value(QStringLiteral("fileSize"), qint64(-1)).toLongLong();
}

int PeerNetPackage::filePermissions() const
{
    return metaDataMap.value(QStringLiteral("filePermissions"), 0).toInt();
}

namespace {

QDateTime timeOf(const QVariantMap& map, const QString& key)
{
    const auto it = map.constFind(key);
    // A missing key gives an invalid time; converting a default of 0 would show the start of 1970
    // as if it were real.
    if (it == map.constEnd())
        return QDateTime();
    return QDateTime::fromMSecsSinceEpoch(it->toLongLong(), Qt::UTC);
}

} // namespace

QDateTime PeerNetPackage::fileCreatedTime() const
{
    return timeOf(metaDataMap, QStringLiteral("fileCreatedTime"));
}

QDateTime PeerNetPackage::fileLastReadTime() const
{
    return timeOf(metaDataMap, QStringLiteral("fileLastReadTime"));
}

QDateTime PeerNetPackage::fileLastModifiedTime() const
{
    return timeOf(metaDataMap, QStringLiteral("fileLastModifiedTime"));
}
