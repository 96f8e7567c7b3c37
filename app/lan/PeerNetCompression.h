#pragma once

#include <QByteArray>
#include <QtGlobal>

// The compressed block of a package: a 4-byte big-endian count of the
// uncompressed bytes, then a zlib stream (what qCompress writes).
namespace PeerNetCompression {

// The block of a part, at compression level 4.
QByteArray compress(const QByteArray& part);

// Inflates a block received from a peer into `out`. The block's count must not
// exceed `maximumBytes`, and the stream must give exactly that many bytes and
// end there; otherwise `out` is empty and the result false. The output grows
// with what the stream really gives, never to the count up front, so a block
// that lies about its count costs no more memory than its honest part.
bool inflate(const QByteArray& block, qint64 maximumBytes, QByteArray& out);

} // namespace PeerNetCompression
