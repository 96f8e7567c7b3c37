#include "NetTestZip.h"

#include <quazip5/quazip.h>
#include <quazip5/quazipfile.h>
#include <quazip5/quazipnewinfo.h>

#include <zlib.h>

#include <vector>

namespace {

constexpr qint64 ZeroChunk = 1024 * 1024;

// Raw deflate output of the next `size` zeros of the stream with the flush given.
bool deflateZeros(z_stream* stream, qint64 size, int flush, QByteArray* out)
{
    static const std::vector<Bytef> zeros(ZeroChunk, 0);
    std::vector<Bytef> buffer(64 * 1024);
    stream->next_in = const_cast<Bytef*>(zeros.data());
    stream->avail_in = static_cast<uInt>(size);
    out->clear();
    int result = Z_OK;
    do {
        stream->next_out = buffer.data();
        stream->avail_out = static_cast<uInt>(buffer.size());
        result = deflate(stream, flush);
        if (result == Z_STREAM_ERROR)
            return false;
        out->append(reinterpret_cast<const char*>(buffer.data()), static_cast<int>(buffer.size() - stream->avail_out));
    } while (stream->avail_out == 0 || stream->avail_in > 0);
    return flush != Z_FINISH || result == Z_STREAM_END;
}

// The deflate data of size zeros: a first MiB piece, then `repeats` copies of
// the next piece, then the end. Each piece ends with a full flush, which resets
// the compressor, so every piece after the first compresses the same; the
// third piece is compared with the second to be sure.
bool zeroDeflate(qint64 size, QByteArray* first, QByteArray* piece, qint64* repeats, QByteArray* end)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    const qint64 pieces = size / ZeroChunk;
    *repeats = qMax<qint64>(0, pieces - 1);
    bool ok = true;
    if (pieces >= 1)
        ok = deflateZeros(&stream, ZeroChunk, Z_FULL_FLUSH, first);
    if (ok && pieces >= 2)
        ok = deflateZeros(&stream, ZeroChunk, Z_FULL_FLUSH, piece);
    if (ok && pieces >= 3) {
        QByteArray third;
        ok = deflateZeros(&stream, ZeroChunk, Z_FULL_FLUSH, &third) && third == *piece;
    }
    ok = ok && deflateZeros(&stream, size % ZeroChunk, Z_FINISH, end);
    deflateEnd(&stream);
    return ok;
}

quint32 zeroCrc(qint64 size)
{
    static const std::vector<Bytef> zeros(ZeroChunk, 0);
    const uLong chunkCrc = crc32(0L, zeros.data(), static_cast<uInt>(ZeroChunk));
    uLong crc = crc32(0L, Z_NULL, 0);
    for (qint64 i = 0; i < size / ZeroChunk; ++i)
        crc = crc32_combine(crc, chunkCrc, ZeroChunk);
    const uInt rest = static_cast<uInt>(size % ZeroChunk);
    return static_cast<quint32>(crc32_combine(crc, crc32(0L, zeros.data(), rest), rest));
}

} // namespace

bool writeTestZip(const QString& path, const QList<NetTestZipEntry>& entries)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const NetTestZipEntry& entry : entries) {
        QuaZipNewInfo info(entry.name);
        info.externalAttr = entry.unixMode << 16;
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, info))
            return false;
        file.write(entry.data);
        file.close();
        if (file.getZipError() != 0)
            return false;
    }
    zip.close();
    return zip.getZipError() == 0;
}

bool writeZeroZip(const QString& path, const QList<NetTestZeroEntry>& entries)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const NetTestZeroEntry& entry : entries) {
        QByteArray first;
        QByteArray piece;
        QByteArray end;
        qint64 repeats = 0;
        if (!zeroDeflate(entry.size, &first, &piece, &repeats, &end))
            return false;
        QuaZipNewInfo info(entry.name);
        info.externalAttr = 0100644u << 16;
        info.uncompressedSize = static_cast<ulong>(entry.declaredSize < 0 ? entry.size : entry.declaredSize);
        QuaZipFile file(&zip);
        // Raw: the deflate data is written as it stands, with the CRC and size given.
        if (!file.open(QIODevice::WriteOnly, info, nullptr, zeroCrc(entry.size), Z_DEFLATED, Z_BEST_COMPRESSION, true))
            return false;
        if (file.write(first) != first.size())
            return false;
        for (qint64 i = 0; i < repeats; ++i) {
            if (file.write(piece) != piece.size())
                return false;
        }
        if (file.write(end) != end.size())
            return false;
        file.close();
        if (file.getZipError() != 0)
            return false;
    }
    zip.close();
    return zip.getZipError() == 0;
}
