#include "SimPictureFiles.h"

#include <QFile>
#include <QImage>

namespace {

void put16(QByteArray& out, int value)
{
    out.append(char(value & 0xFF)).append(char((value >> 8) & 0xFF));
}

// LZW data of an image whose every pixel is `index`, with a 2-bit minimum code
// size. A clear code every two pixels keeps the code width at 3 bits, so no
// dictionary is needed to write it.
QByteArray lzwPlain(int pixels, int index)
{
    constexpr int Clear = 4;
    constexpr int End = 5;
    QByteArray bytes;
    quint32 bits = 0;
    int count = 0;
    auto emitCode = [&](int code) {
        bits |= quint32(code) << count;
        count += 3;
        while (count >= 8) {
            bytes.append(char(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    };
    for (int i = 0; i < pixels; ++i) {
        if (i % 2 == 0)
            emitCode(Clear);
        emitCode(index);
    }
    emitCode(End);
    if (count > 0)
        bytes.append(char(bits & 0xFF));
    return bytes;
}

void putBigEndian32(QByteArray& out, quint32 value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char((value >> shift) & 0xFF));
}

// The PNG chunk check: CRC-32 over the chunk's type and data.
quint32 pngChunkCrc(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

void putPngChunk(QByteArray& out, const char* type, const QByteArray& data)
{
    putBigEndian32(out, quint32(data.size()));
    const QByteArray typed = QByteArray(type, 4) + data;
    out.append(typed);
    putBigEndian32(out, pngChunkCrc(typed));
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

bool SimPictureFiles::writePng(const QString& path, int width, int height, const QColor& colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(path, "PNG");
}

bool SimPictureFiles::writeGif(const QString& path, int width, int height,
                               const QList<QColor>& colours)
{
    QList<QColor> palette;
    for (const QColor& c : colours) {
        if (!palette.contains(c))
            palette.append(c);
    }
    if (palette.size() > 4)
        return false;
    while (palette.size() < 4)
        palette.append(Qt::black);

    QByteArray out("GIF89a");
    put16(out, width);
    put16(out, height);
    out.append(char(0xF1)); // a global table of four colours
    out.append('\0').append('\0');
    for (const QColor& c : palette)
        out.append(char(c.red())).append(char(c.green())).append(char(c.blue()));
    for (const QColor& c : colours) {
        // Graphic control: 100 ms per frame, each frame replaces the last.
        out.append("\x21\xF9\x04\x04", 4);
        put16(out, 10);
        out.append('\0').append('\0');
        out.append(char(0x2C));
        put16(out, 0);
        put16(out, 0);
        put16(out, width);
        put16(out, height);
        out.append('\0');
        out.append(char(2));
        const QByteArray data = lzwPlain(width * height, int(palette.indexOf(c)));
        for (int at = 0; at < data.size(); at += 255) {
            const QByteArray block = data.mid(at, 255);
            out.append(char(block.size())).append(block);
        }
        out.append('\0');
    }
    out.append(char(0x3B));
    return writeFile(path, out);
}

bool SimPictureFiles::writeOversizedPng(const QString& path, int width, int height)
{
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    putBigEndian32(header, quint32(width));
    putBigEndian32(header, quint32(height));
    header.append("\x01\x00\x00\x00\x00", 5); // 1-bit grey, no interlace
    putPngChunk(out, "IHDR", header);
    // Every row black: a filter byte and width bits of zeros each, which
    // compress to a few kilobytes, as a zlib stream (qCompress puts the length
    // in front of it).
    const QByteArray rows(height * (1 + (width + 7) / 8), '\0');
    putPngChunk(out, "IDAT", qCompress(rows, 9).mid(4));
    putPngChunk(out, "IEND", QByteArray());
    return writeFile(path, out);
}

bool SimPictureFiles::writeOversizedGif(const QString& path, int width, int height)
{
    QByteArray out("GIF89a");
    put16(out, width);
    put16(out, height);
    out.append(char(0xF1)); // a global table of four colours
    out.append('\0').append('\0');
    out.append(QByteArray(12, '\0'));
    out.append(char(0x2C));
    put16(out, 0);
    put16(out, 0);
    put16(out, 1);
    put16(out, 1);
    out.append('\0');
    out.append(char(2));
    const QByteArray data = lzwPlain(1, 0);
    out.append(char(data.size())).append(data);
    out.append('\0');
    out.append(char(0x3B));
    return writeFile(path, out);
}
