#pragma once

#include "ZorviDeviceGlobal.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <memory>

class UHid;

// Puts a picture or an animated GIF on the station's 240 x 135 screen. The
// caller's thread loads and scales the file (loadPicture); the worker thread then
// finds the screen controller's interface (the station's ids, usage page 0xFF00,
// usage 0x01), opens it and sends the picture in ScreenUploadFrame frames: a
// header, then the image block in chunks of 256 bytes, once per animation frame.
//
// The hand-over is the running flag: loadPicture writes the picture members and
// raises it last; the worker owns them until it lowers it. A picture handed over
// while an upload runs is refused.
//
// An upload whose every frame the controller answered ends with
// signalUpdateCompleted; one that found no controller, could not open it, had a
// frame unanswered or nothing to send ends with signalUpdateFailed.
class ZORVIDEVICE_EXPORT ScreenDataToDevice : public QThread
{
    Q_OBJECT
public:
    static constexpr int MaxGifFrames = 24;
    static constexpr int SearchAttempts = 8;
    static constexpr int SearchPauseMs = 2000;
    static constexpr int ScreenUsagePage = 0xFF00;
    static constexpr int ScreenUsage = 0x01;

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

    // The worker's own state.
    std::atomic<bool> stopping{false};
    QMutex idleMutex;
    QWaitCondition idle;
    int failure = 0;
    int framesSent = 0;
};
