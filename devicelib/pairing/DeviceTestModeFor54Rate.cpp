// Report rates and silent height of the opened device, kept in its memory
// block at 0x0880 (rates) and 0x0884 (silent height).
#include "DeviceTestModeFor54.h"

#include "BaseProtocol.h"
#include "PairingPrivate.h"
#include "ProtocolConstants.h"

#include <QDebug>

#include <cstring>

using namespace ProtocolConstants;
using namespace PairingPrivate;

namespace {

constexpr int DataByte = 4;

constexpr unsigned int RateBlock = 0x0880;
constexpr unsigned int ReceiverKindBlock = 0x0008;
constexpr int ReceiverKindByte = DataByte + 1; // 0x0009
constexpr unsigned int SilentBlock = 0x0884;

constexpr int Receiver1K = 0;
constexpr int Receiver4K = 1;

// Report-rate code: low nibble the divider, bit 7 the 8000 Hz base.
struct RateCode
{
    unsigned char code;
    const char* text;
    bool oneK;
};
constexpr RateCode RateCodes[] = {
    {0x08, "125Hz", true},   {0x04, "250Hz", true},   {0x02, "500Hz", true},
    {0x01, "1000Hz", true},  {0x88, "1000Hz", false}, {0x84, "2000Hz", false},
    {0x82, "4000Hz", false}, {0x81, "8000Hz", false},
};
constexpr int RateIndexCount = 8;

// The rate text of a code on a line; `shown` (the line above's) for a code the
// line does not know.
QString rateText(unsigned char code, bool oneKLine, const QString& shown)
{
    for (const RateCode& rate : RateCodes) {
        if (rate.code == code && (rate.oneK || !oneKLine))
            return QString::fromLatin1(rate.text);
    }
    return shown;
}

// Successor in the 1K cycle by divider, in the 4K cycle by the whole code;
// 0 when the code has none.
unsigned char next1K(unsigned char code)
{
    switch (code & 0x0F) {
    case 0x08: return 0x04;
    case 0x04: return 0x02;
    case 0x02: return 0x01;
    case 0x01: return 0x08;
    default: return 0;
    }
}

unsigned char next4K(unsigned char code)
{
    switch (code) {
    case 0x88: return 0x84;
    case 0x84: return 0x82;
    case 0x82: return 0x88;
    default: return 0;
    }
}

float silentHeight(unsigned char code)
{
    return 1.0f + 0.1f * float(int(code) - 1);
}

} // namespace

bool DeviceTestModeFor54::readMemory8(unsigned int address, unsigned char* reply)
{
    std::memset(reply, 0, BaseProtocol::BufferSize);
    // A table without the read would answer zeros as if the device had them.
    if (!m_protocol || m_protocol->commandHeader(CmdMemoryRead).isEmpty())
        return false;
    reply[0] = 8;
    putLittleEndian32(reply + 1, address);
    return m_protocol->getDeviceMemory(reply, PayloadHeader);
}

int DeviceTestModeFor54::getReportValue()
{
    post(QStringLiteral("\n[信息] 执行读取回报率"));
    unsigned char reply[BaseProtocol::BufferSize];
    if (!readMemory8(RateBlock, reply)) {
        post(QStringLiteral("[错误] 发送失败: 读取回报率\n"));
        return 0;
    }
    struct Line
    {
        int byte;
        bool oneK;
        const char* label;
    };
    const Line lines[] = {
        {DataByte, true, "[信息] 1K接收器回报率: "},
        {DataByte + 1, false, "[信息] 4K接收器回报率: "},
        {DataByte + 2, false, "[信息] USB回报率: "},
    };
    // The tool keeps one rate text: a line whose code it does not know shows the
    // rate of the line above (none for the first), and the USB line's text is
    // the answer (88 81 03: "8000Hz" on the 4K and USB lines, 8000).
    QString rate;
    for (const Line& line : lines) {
        rate = rateText(reply[line.byte], line.oneK, rate);
        post(QString::fromUtf8(line.label) + rate + QStringLiteral("\n"));
    }
    rate.chop(2);
    return rate.toInt();
}

void DeviceTestModeFor54::setReportValue(int index)
{
    post(QStringLiteral("\n[信息] 执行修改回报率"));
    if (unsigned(index) >= unsigned(RateIndexCount)) {
        // No code for this index: nothing is written.
        post(QStringLiteral("[错误] 执行修改回报率失败\n"));
        return;
    }
    const unsigned char code = RateCodes[index].code;
    unsigned char reply[BaseProtocol::BufferSize];
    if (!readMemory8(RateBlock, reply)) {
        post(QStringLiteral("[错误] 执行修改回报率失败,读取内存失败\n"));
        return;
    }
    const bool written = writeDeviceMemory(RateBlock, {code, reply[DataByte + 1],
                                                       reply[DataByte + 2], reply[DataByte + 3]});
    post(written ? QStringLiteral("[信息] 执行修改回报率成功\n")
                 : QStringLiteral("[错误] 执行修改回报率失败\n"));
}

void DeviceTestModeFor54::setReportValue_4k()
{
    post(QStringLiteral("\n[信息] 执行切换回报率"));
    unsigned char rates[BaseProtocol::BufferSize];
    unsigned char kind[BaseProtocol::BufferSize];
    if (!readMemory8(RateBlock, rates) || !readMemory8(ReceiverKindBlock, kind)) {
        post(QStringLiteral("[错误] 执行切换回报率失败,写入内存失败-1\n"));
        return;
    }
    std::vector<unsigned char> block{rates[DataByte], rates[DataByte + 1], rates[DataByte + 2],
                                     rates[DataByte + 3]};
    int rate = 0;
    if (kind[ReceiverKindByte] == Receiver1K) {
        const unsigned char code = next1K(block[0]);
        if (code) {
            block[0] = code;
            rate = 1000 / (code & 0x0F);
        }
    } else if (kind[ReceiverKindByte] == Receiver4K) {
        const unsigned char code = next4K(block[1]);
        if (code) {
            block[1] = code;
            rate = 8000 / (code & 0x0F);
        }
    } else {
        return;
    }
    // A code without a successor has no next rate: nothing is written.
    if (rate == 0 || !writeDeviceMemory(RateBlock, block)) {
        post(QStringLiteral("[错误] 执行切换回报率失败\n"));
        return;
    }
    post(QStringLiteral("[信息] 执行切换回报率成功\n"));
    const QString message = QString::number(rate) + QStringLiteral("Hz");
    qDebug() << "msg:" << message;
    post(message);
}

float DeviceTestModeFor54::getSilentValue()
{
    post(QStringLiteral("\n[信息] 执行读取静默高度"));
    unsigned char reply[BaseProtocol::BufferSize];
    if (!readMemory8(SilentBlock, reply)) {
        post(QStringLiteral("[错误] 执行读取静默高度失败,读取内存失败\n"));
        return -1.0f;
    }
    const float height = silentHeight(reply[DataByte]);
    post(QStringLiteral("[信息] 静默高度: ") + QString::number(double(height), 'f', 1)
         + QStringLiteral(" mm\n"));
    return height;
}

void DeviceTestModeFor54::setSlientValue(int step)
{
    post(QStringLiteral("\n[信息] 执行写入静默高度"));
    unsigned char reply[BaseProtocol::BufferSize];
    if (!readMemory8(SilentBlock, reply)) {
        post(QStringLiteral("[错误] 执行写入静默高度失败,读取内存失败\n"));
        return;
    }
    const bool written = writeDeviceMemory(
        SilentBlock, {static_cast<unsigned char>(step + 1), reply[DataByte + 1],
                      reply[DataByte + 2], reply[DataByte + 3]});
    post(written ? QStringLiteral("[信息] 执行写入静默高度成功\n")
                 : QStringLiteral("[错误] 执行写入静默高度失败\n"));
}

void DeviceTestModeFor54::setSlight(int code)
{
    post(QStringLiteral("\n[信息] 接收器-执行更改静默高度"));
    const bool written = writeDeviceMemory(SilentBlock,
                                           {static_cast<unsigned char>(code), 0x01, 0x00, 0x03});
    post(written ? QStringLiteral("[信息] 接收器-执行更改静默高度成功")
                 : QStringLiteral("[错误] 接收器-执行更改静默高度失败"));
}
