/*
 * Loads the single firmware file of a folder into memory, either as raw bytes or by decoding Intel
 * HEX text. readFolder checks the folder, suffix and file size before reading, and hands HEX
 * content to parseHex, which joins the data records into one contiguous image. Refusals come back
 * as an empty array, with the reason at most in the debug log.
 */
#include "WchFirmwareImage.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <cctype>

namespace {

constexpr quint8 WchHexData = 0x00;
constexpr quint8 WchHexEndOfFile = 0x01;
constexpr quint8 WchHexSegmentAddress = 0x02;
constexpr quint8 WchHexStartSegment = 0x03;
constexpr quint8 WchHexLinearAddress = 0x04;
constexpr quint8 WchHexStartLinear = 0x05;
// Byte count, address (2), type, then the data and the check byte.
constexpr int WchHexRecordOverhead = 5;

// Turns one trimmed line into its raw bytes, check byte included. `bytes` may already be filled
// when this returns false.
bool decodeWchHexRecord(const QByteArray& line, QByteArray* bytes)
{
    if (!line.startsWith(':') || (line.size() - 1) % 2 != 0)
        return false;
    const QByteArray digits = line.mid(1);
    // QByteArray::fromHex skips characters that are not hex digits, so they have to be refused
    // beforehand.
    for (char c : digits) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    }
    *bytes = QByteArray::fromHex(digits);
    if (bytes->size() < WchHexRecordOverhead
        || bytes->size() != WchHexRecordOverhead + quint8(bytes->at(0)))
        return false;
    quint8 sum = 0;
    // The check byte brings the sum of the record to 0 modulo 256: for :0100000041BE, 01 + 41 + BE
    // = 0x100, which wraps to 0.
    for (char b : *bytes)
        sum = quint8(sum + quint8(b));
    return sum == 0;
}

} // namespace

QByteArray WchFirmwareImage::readFolder(const QString& folder, Formats formats, int maxImageBytes)
{
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return {};
    // Subfolders are not counted, and neither are hidden files, which QDir lists only on request.
    const QStringList names = dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    if (names.size() != 1)
        return {};
    const QString suffix = QFileInfo(names.first()).suffix().toUpper();
    const bool hex = suffix == QLatin1String("HEX");
    if (suffix != QLatin1String("BIN") && !(hex && formats == Formats::BinOrHex))
        return {};
    const QString path = dir.filePath(names.first());
    if (!QFileInfo::exists(path)) {
        qDebug().noquote() << QString::fromUtf8("文件路径不对或者文件不存在");
        return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A HEX file spells each byte in two digits; a record of one data byte
    // takes 15 characters with its line end, and address records come on top.
    const qint64 longestFile = hex ? qint64(maxImageBytes) * 16 + 4096 : maxImageBytes;
    if (file.size() > longestFile) {
        qDebug().noquote() << "firmware image larger than" << maxImageBytes << "bytes:" << path;
        return {};
    }
    const QByteArray content = file.read(longestFile);
    if (!hex)
        return content;
    QByteArray image;
    // A refused text leaves `image` empty, so the code below returns empty without a separate
    // exit.
    if (!parseHex(content, &image))
        qDebug().noquote() << "firmware HEX file refused:" << path;
    // The decoded size of a HEX file is known only now; the earlier limit bounded its text.
    if (image.size() > maxImageBytes) {
        qDebug().noquote() << "firmware image larger than" << maxImageBytes << "bytes:" << path;
        image.clear();
    }
    return image;
}

bool WchFirmwareImage::parseHex(const QByteArray& text, QByteArray* image)
{
    image->clear();
    QByteArray collected;
    quint32 upper = 0;
    quint32 expected = 0;
    bool started = false;
    bool ended = false;
    const QList<QByteArray> lines = text.split('\n');
    for (const QByteArray& raw : lines) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty())
            continue;
        QByteArray record;
        if (ended || !decodeWchHexRecord(line, &record))
            return false;
        const int count = quint8(record.at(0));
        const quint32 offset = (quint32(quint8(record.at(1))) << 8) | quint8(record.at(2));
        const quint8 type = quint8(record.at(3));
        const QByteArray data = record.mid(4, count);
        switch (type) {
        case WchHexData: {
            const quint32 address = upper + offset;
            // The first data record may start at any address; later ones must continue it. Sixteen
            // bytes at 0x0000 make 0x0010 the next address.
            if (started && address != expected)
                return false;
            started = true;
            expected = address + quint32(count);
            collected.append(data);
            break;
        }
        case WchHexEndOfFile:
            ended = true;
            break;
        case WchHexSegmentAddress:
        case WchHexLinearAddress: {
            if (count != 2)
                return false;
            const quint32 value = (quint32(quint8(data.at(0))) << 8) | quint8(data.at(1));
            // A segment value counts 16-byte paragraphs, so 0x1000 becomes 0x10000; a linear value
            // is the upper half, so 0x0800 becomes 0x08000000.
            upper = type == WchHexSegmentAddress ? value << 4 : value << 16;
            break;
        }
        case WchHexStartSegment:
        case WchHexStartLinear:
            // Start addresses add nothing to the image, but their records must still decode.
            break;
        default:
            return false;
        }
    }
    *image = collected;
    return true;
}
