"""Writes an RGBA picture as a PNG file with nothing but the standard library.

The picture scripts draw their pictures pixel by pixel; `pixel(i, j)` gives the
four bytes red, green, blue and alpha of column i, row j.
"""
import struct
import zlib

def png(path, w, h, pixel):
    raw = bytearray()
    for j in range(h):
        raw.append(0)
        for i in range(w):
            raw.extend(pixel(i, j))
    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)
