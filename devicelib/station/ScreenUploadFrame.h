#pragma once

#include "ZorviDeviceGlobal.h"

#include <QByteArray>

class QMutex;
class UHid;

// The frame of the screen controller's own HID interface, shared by the picture
// upload and the screen's firmware update. In a 513-byte buffer (byte 0 the
// report id 0x00, the frame from byte 1, zeros behind it):
//   1..3  marker 55 10 3A
//   4..5  length L (little-endian): command + parameters + check byte
//   6     command
//   7..   parameters
//   then  check byte (low 8 bits of the sum of the length bytes, the command and
//         the parameters) and the terminator 0D 0A.
// The first 512 bytes go out as one output report; the controller answers each
// with one input report, whose content is not read.
class ZORVIDEVICE_EXPORT ScreenUploadFrame
{
public:
    static constexpr int BufferSize = 513;
    static constexpr int ReportBytes = 512;
    static constexpr int MaxData = 256;
    static constexpr int FrameStart = 1;
    static constexpr int LengthByte = 4;
    static constexpr int CommandByte = 6;
    static constexpr int ParameterByte = 7;

    static constexpr quint8 PictureHeader = 0x00;
    static constexpr quint8 ImageData = 0x01;
    static constexpr quint8 FirmwareData = 0x12;

    static constexpr quint8 StillPicture = 1;
    static constexpr quint8 Animation = 2;

    // The screen's size and the image block that carries one picture or frame.
    static constexpr int ScreenWidth = 240;
    static constexpr int ScreenHeight = 135;
    static constexpr int ColourBytes = ScreenWidth * ScreenHeight * 2;
    static constexpr int ImageHeadBytes = 14;
    static constexpr int ImageBlockBytes = ImageHeadBytes + ColourBytes;

    // Failure codes of the frame exchange and of the workers.
    static constexpr int WriteFailed = 149;
    static constexpr int ReadFailed = 150;
    static constexpr int NotFound = 1002;
    static constexpr int OpenFailed = 2004;
    // An upload or update that had nothing to send.
    static constexpr int NothingSent = 151;
    // A picture that could not be decoded, or that turned out larger than any
    // screen can show, when the upload worker read it.
    static constexpr int PictureUnreadable = 152;
    static const char* errorText(int code);

    // A frame of `command` with its parameters.
    static QByteArray frame(quint8 command, const QByteArray& parameters);
    static QByteArray pictureHeader(int pictureId, int kind, int frameIndex, int frameCount);
    static QByteArray imageData(int chunkIndex, const QByteArray& data);
    static QByteArray firmware(const QByteArray& data);
    // The image block: width, height, the colour data's length, an empty second
    // plane, then the RGB565 colour data.
    static QByteArray imageBlock(const QByteArray& colour);

    // Writes the frame's first 512 bytes and waits up to 2000 ms for the answer,
    // each under `mutex`. The failures, in the order they happened: a failed
    // write is WriteFailed, then a missing answer ReadFailed; none when answered.
    struct Outcome
    {
        bool written = false;
        bool answered = false;
    };
    static Outcome exchange(UHid& hid, QMutex& mutex, const QByteArray& buffer);
};
