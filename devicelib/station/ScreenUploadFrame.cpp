#include "ScreenUploadFrame.h"

#include "UHid.h"

#include <QMutexLocker>

namespace {

constexpr char Marker[] = {0x55, 0x10, 0x3A};

} // namespace

const char* ScreenUploadFrame::errorText(int code)
{
    switch (code) {
    case WriteFailed:
        return "Write Screen Data Fail!";
    case ReadFailed:
        return "Read Screen Data Fail!";
    case NotFound:
        return "getDeviceList error!";
    case OpenFailed:
        return "Open WCH Device FAil!";
    case NothingSent:
        return "No Screen Data To Send!";
    case PictureUnreadable:
        return "Read Picture Fail!";
    default:
        return "";
    }
}

QByteArray ScreenUploadFrame::frame(quint8 command, const QByteArray& parameters)
{
    QByteArray buffer(BufferSize, '\0');
    buffer.replace(FrameStart, 3, QByteArray(Marker, 3));
    const int length = 1 + parameters.size() + 1;
    buffer[LengthByte] = char(length & 0xFF);
    buffer[LengthByte + 1] = char((length >> 8) & 0xFF);
    buffer[CommandByte] = char(command);
    buffer.replace(ParameterByte, parameters.size(), parameters);
    const int check = ParameterByte + parameters.size();
    quint8 sum = 0;
    for (int i = LengthByte; i < check; ++i)
        sum = quint8(sum + quint8(buffer.at(i)));
    buffer[check] = char(sum);
    buffer[check + 1] = 0x0D;
    buffer[check + 2] = 0x0A;
    return buffer;
}

QByteArray ScreenUploadFrame::pictureHeader(int pictureId, int kind, int frameIndex,
                                            int frameCount)
{
    QByteArray parameters(6, '\0');
    parameters[0] = char(pictureId & 0xFF);
    parameters[1] = char(kind & 0xFF);
    parameters[2] = char(frameIndex & 0xFF);
    parameters[3] = char(frameCount & 0xFF);
    parameters[5] = char(0xFE);
    return frame(PictureHeader, parameters);
}

QByteArray ScreenUploadFrame::imageData(int chunkIndex, const QByteArray& data)
{
    return frame(ImageData, QByteArray(1, char(chunkIndex & 0xFF)) + data.left(MaxData));
}

QByteArray ScreenUploadFrame::firmware(const QByteArray& data)
{
    return frame(FirmwareData, data.left(MaxData));
}

QByteArray ScreenUploadFrame::imageBlock(const QByteArray& colour)
{
    QByteArray block;
    block.reserve(ImageHeadBytes + colour.size());
    auto put16 = [&block](int v) { block.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    auto put32 = [&](quint32 v) {
        put16(int(v & 0xFFFF));
        put16(int(v >> 16));
    };
    put16(ScreenWidth);
    put16(ScreenHeight);
    put16(0);
    put32(quint32(colour.size()));
    put32(0);
    block.append(colour);
    return block;
}

ScreenUploadFrame::Outcome ScreenUploadFrame::exchange(UHid& hid, QMutex& mutex,
                                                       const QByteArray& buffer)
{
    QByteArray report = buffer.left(BufferSize);
    report.append(QByteArray(BufferSize - report.size(), '\0'));
    unsigned char reply[BufferSize] = {};
    Outcome outcome;
    {
        QMutexLocker lock(&mutex);
        outcome.written =
            hid.writeRaw(reinterpret_cast<const unsigned char*>(report.constData()), ReportBytes)
            >= 0;
    }
    {
        QMutexLocker lock(&mutex);
        // The transport's long read: up to 2000 ms for the controller's answer.
        outcome.answered = hid.read2000ms(reply, ReportBytes);
    }
    return outcome;
}
