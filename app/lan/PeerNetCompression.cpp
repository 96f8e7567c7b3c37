#include "PeerNetCompression.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace {

constexpr int countBytes = 4;
constexpr int compressionLevel = 4;
// The first output step; later steps double what has been given so far.
constexpr qint64 firstOutputStep = 64 * 1024;

} // namespace

namespace PeerNetCompression {

QByteArray compress(const QByteArray& part)
{
    return qCompress(part, compressionLevel);
}

bool inflate(const QByteArray& block, qint64 maximumBytes, QByteArray& out)
{
    out.clear();
    if (block.size() < countBytes)
        return false;
    const auto* bytes = reinterpret_cast<const uchar*>(block.constData());
    const qint64 count = (qint64(bytes[0]) << 24) | (qint64(bytes[1]) << 16) | (qint64(bytes[2]) << 8) | qint64(bytes[3]);
    if (count > maximumBytes || count > qint64(std::numeric_limits<int>::max()))
        return false;
    // Qt writes the empty part as the count alone.
    if (count == 0 && block.size() == countBytes)
        return true;

    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return false;
    stream.next_in = const_cast<Bytef*>(bytes + countBytes);
    stream.avail_in = static_cast<uInt>(block.size() - countBytes);

    QByteArray result;
    // One byte more than the count, so that a stream that goes on past its
    // count is seen as such instead of being cut off silently.
    const qint64 capacity = count + 1;
    int status = Z_OK;
    qint64 produced = 0;
    while (status == Z_OK) {
        if (produced == result.size()) {
            const qint64 grown = std::min(capacity, std::max(firstOutputStep, produced * 2));
            if (grown <= produced)
                break;
            result.resize(int(grown));
        }
        stream.next_out = reinterpret_cast<Bytef*>(result.data() + produced);
        stream.avail_out = static_cast<uInt>(result.size() - produced);
        status = ::inflate(&stream, Z_NO_FLUSH);
        produced = result.size() - stream.avail_out;
        if (status == Z_BUF_ERROR && stream.avail_in == 0)
            break; // the input ended before the stream did
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END || produced != count || stream.avail_in != 0)
        return false;
    result.resize(int(produced));
    out = result;
    return true;
}

} // namespace PeerNetCompression
