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
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size();
}
