#include "SmpSerialFrames.h"

constexpr char SmpSerialFrames::FirstMarker[];
constexpr char SmpSerialFrames::NextMarker[];

quint16 SmpSerialFrames::crc16(const QByteArray& bytes)
{
    quint16 crc = 0;
    for (char byte : bytes) {
        crc ^= quint16(quint8(byte)) << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
    }
    return crc;
}

QList<QByteArray> SmpSerialFrames::lines(const QByteArray& message)
{
    const int n = message.size();
    const quint16 crc = crc16(message);
    const int packetLength = n + 2;
    QByteArray raw;
    raw.append(char((packetLength >> 8) & 0xFF));
    raw.append(char(packetLength & 0xFF));
    QByteArray marker(FirstMarker, MarkerSize);
    QList<QByteArray> result;
    int p = 0;
    while (p <= n) {
        const int room = RawBytesPerLine - raw.size();
        const int take = p + room > n ? n - p : room;
        bool withCheck = take == 0;
        if (take > 0) {
            raw.append(message.mid(p, take));
            p += take;
            withCheck = p == n && raw.size() <= CheckRoom;
        }
        if (withCheck) {
            raw.append(char(crc >> 8));
            raw.append(char(crc & 0xFF));
            p += 2;
        }
        result.append(marker + raw.toBase64() + LineEnd);
        marker = QByteArray(NextMarker, MarkerSize);
        raw.clear();
    }
    return result;
}
