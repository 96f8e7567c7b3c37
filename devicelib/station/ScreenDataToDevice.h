#pragma once

#include "ZorviDeviceGlobal.h"

#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QList>
#include <QMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <memory>

class UHid;

// Puts a picture or an animated GIF on the station's 240 x 135 screen. The
// caller's thread (the GUI's) only checks the file (loadPicture): its type, and
// its size as the file's header gives it, so that a picture larger than any
// screen can show is refused before a byte of it is decoded. The worker thread
// then decodes it, scaled to the screen while decoding, finds the screen
// controller's interface (the station's ids, usage page 0xFF00, usage 0x01),
// opens it and sends the picture in ScreenUploadFrame frames: a header, then the
// image block in chunks of 256 bytes, once per animation frame.
//
// The hand-over is the running flag: loadPicture writes the picture members and
// raises it last; the worker owns them until it lowers it. A picture handed over
// while an upload runs is refused.
//
// An upload whose every frame the controller answered ends with
// signalUpdateCompleted; one whose picture could not be decoded, that found no
// controller, could not open it, had a frame unanswered or nothing to send ends
// with signalUpdateFailed.
class ZORVIDEVICE_EXPORT ScreenDataToDevice : public QThread
{
    Q_OBJECT
public:
    static constexpr int MaxGifFrames = 24;
    static constexpr int SearchAttempts = 8;
    static constexpr int SearchPauseMs = 2000;
    static constexpr int ScreenUsagePage = 0xFF00;
    static constexpr int ScreenUsage = 0x01;
    // The largest picture taken, in screens' worth of pixels: 1024 screens are
    // an 8K picture (7680 x 4320, 133 MB decoded). Anything larger no screen
    // shows, and decoding it would take seconds and gigabytes.
    static constexpr qint64 MaxPictureScreens = 1024;

    ScreenDataToDevice(QString deviceName, QString connectType, QObject* parent = nullptr);
    ~ScreenDataToDevice() override;

    bool loadPicture(QString path, int pictureId);
    // Ends the worker loop (an upload stops at its next frame) and joins it.
    void stop();

    bool isUploading() const { return running.load(); }
    int vendorId() const { return vid; }
    int productId() const { return pid; }

    // RGB565, low byte first, rows top to bottom.
    static QByteArray toRgb565(const QImage& image);
    static QImage scaledToScreen(const QImage& image);
    // Why a picture of this size is not taken; empty when it is.
    static QString sizeRefusal(const QSize& size);
    // Why the picture the reader looks at is not taken, from its header alone.
    static QString headerRefusal(QImageReader& reader, bool animation);
    // The logical screen of a GIF file as its header gives it; invalid for
    // another file.
    static QSize gifScreenSize(const QString& path);

signals:
    void emitScreenUpdateProgress(int num);
    void emitScreenUpdateFinished();
    void screenUpdateError(int errorCode, QString errorMsg);
    void gifPicOutOfRange();
    void signalUpdateCompleted();
    void signalUpdateFailed(int errorCode, QString errorMsg);

protected:
    void run() override;

private:
    void upload();
    // Decodes the handed-over file into the colour data or the frames, scaled
    // to the screen while decoding; false (logged) when it cannot.
    bool decodePicture();
    bool findInterface();
    void exchangeFrame(const QByteArray& buffer);
    void sendPictureHeader(int frameIndex);
    void buildImageBlock();
    void sendImageBlock(bool emitCompleted);
    void sendAnimationFrames();
    void fail(int code);

    std::unique_ptr<UHid> hid;
    int vid = 0;
    int pid = 0;
    QByteArray colourData;
    QByteArray imageBlock;
    std::atomic<bool> running{false};
    QMutex mutex;
    int pictureId = 1;
    int contentKind = 0;
    bool animation = false;
    int frameCount = 0;
    int currentFrame = 1;
    QString interfacePath;
    QList<QImage> frames;
    QString picturePath;

    // The worker's own state.
    std::atomic<bool> stopping{false};
    QMutex idleMutex;
    QWaitCondition idle;
    int failure = 0;
    int framesSent = 0;
};
