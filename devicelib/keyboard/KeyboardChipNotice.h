#pragma once

#include <QByteArray>

#include <algorithm>
#include <cstring>

// One report a keyboard sent by itself, copied out of the transport's ring of
// report buffers (which the listen loop refills 32 reports later), so that a
// handler that pauses for a configuration change never reads a refilled entry.
// Byte 0 is the report id, byte 1 the notice kind; a shorter report (a
// Bluetooth LE notification) counts as zero-filled.
class KeyboardChipNotice
{
public:
    enum Kind : unsigned char { Status = 0x01, Diagnostics = 0x02, AiKey = 0xA0 };
    static constexpr int Size = 65;

    explicit KeyboardChipNotice(const QByteArray& report)
    {
        std::memcpy(m_bytes, report.constData(), size_t(std::min<int>(report.size(), Size)));
    }

    unsigned char reportId() const { return m_bytes[0]; }
    unsigned char kind() const { return m_bytes[1]; }
    const unsigned char* bytes() const { return m_bytes; }

private:
    unsigned char m_bytes[Size] = {};
};
