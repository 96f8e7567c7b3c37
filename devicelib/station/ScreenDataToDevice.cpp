#include "ScreenDataToDevice.h"

#include "Clock.h"
#include "DeviceInfoManager.h"
#include "ScreenUploadFrame.h"
#include "UHid.h"

#include <QDebug>
#include <QFileInfo>
#include <QImageReader>
#include <QMutexLocker>
#include <QUrl>

namespace {

constexpr int IdlePollMs = 100;

} // namespace

ScreenDataToDevice::ScreenDataToDevice(QString deviceName, QString connectType, QObject* parent)
    : QThread(parent)
{
    Q_UNUSED(connectType)
    const DeviceInfoManager::Table table = DeviceInfoManager::getDeviceInfoTable(0);
    const DeviceModelRecord record = table.value(deviceName);
    vid = record.vendorId;
    pid = record.productId;
}

ScreenDataToDevice::~ScreenDataToDevice()
{
    stop();
}

void ScreenDataToDevice::stop()
{
    {
        QMutexLocker lock(&idleMutex);
        stopping = true;
        idle.wakeAll();
    }
    wait();
    // The transport was made on the worker thread, which has ended.
    hid.reset();
}

QImage ScreenDataToDevice::scaledToScreen(const QImage& image)
{
    return image.scaled(ScreenUploadFrame::ScreenWidth, ScreenUploadFrame::ScreenHeight,
                        Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QByteArray ScreenDataToDevice::toRgb565(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    QByteArray out;
    out.resize(rgb.width() * rgb.height() * 2);
    char* at = out.data();
    for (int y = 0; y < rgb.height(); ++y) {
        const uchar* line = rgb.constScanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            const uchar r = line[3 * x];
            const uchar g = line[3 * x + 1];
            const uchar b = line[3 * x + 2];
            const quint16 value = quint16(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
            *at++ = char(value & 0xFF);
            *at++ = char(value >> 8);
        }
    }
    return out;
}

bool ScreenDataToDevice::loadPicture(QString path, int id)
{
    const QUrl url(path);
    const QString file = url.isLocalFile() ? url.toLocalFile() : path;
    const QFileInfo info(file);
    if (!info.exists() || !info.isFile()) {
        qDebug() << "File does not exist:" << file;
        return false;
    }
    // The worker owns the picture while it uploads; a second picture would
    // change it under the frames being sent.
    if (running.load()) {
        qDebug() << "An upload to the screen is running; refused:" << file;
        return false;
    }
    const QString suffix = info.suffix().toLower();
    if (suffix == QLatin1String("gif")) {
        qDebug() << "This is a GIF image:" << file;
        QImageReader reader(file);
        const int count = reader.imageCount();
        QList<QImage> kept;
        bool reading = true;
        for (int i = 0; i < count; ++i) {
            if (i >= MaxGifFrames) {
                emit gifPicOutOfRange();
                continue;
            }
            if (!reading)
                continue;
            const QImage frame = reader.read();
            if (frame.isNull()) {
                reading = false;
                continue;
            }
            kept.append(scaledToScreen(frame));
        }
        pictureId = id;
        frames = kept;
        animation = true;
        frameCount = kept.size();
        contentKind = ScreenUploadFrame::Animation;
    } else if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")
               || suffix == QLatin1String("png")) {
        qDebug() << "This is a JPG image:" << file;
        const QImage image(file);
        if (image.isNull()) {
            qDebug() << "Failed to load image:" << file;
            return false;
        }
        pictureId = id;
        colourData = toRgb565(scaledToScreen(image));
        frames.clear();
        animation = false;
        frameCount = 1;
        contentKind = ScreenUploadFrame::StillPicture;
    } else {
        qDebug() << "Unsupported file type:" << suffix;
        return false;
    }
    QMutexLocker lock(&idleMutex);
    running.store(true);
    idle.wakeAll();
    return true;
}

void ScreenDataToDevice::run()
{
    while (!stopping.load()) {
        {
            QMutexLocker lock(&idleMutex);
            if (!running.load() && !stopping.load())
                idle.wait(&idleMutex, IdlePollMs);
        }
        if (stopping.load())
            break;
        if (running.load())
            upload();
    }
}

void ScreenDataToDevice::fail(int code)
{
    if (failure == 0)
        failure = code;
}

bool ScreenDataToDevice::findInterface()
{
    // Identifiers 0 match every vendor's interfaces: a picture must never go to
    // whatever else has usage page 0xFF00 and usage 1.
    if (vid == 0 || pid == 0) {
        qDebug() << "getDeviceList error ! WCH" << "(no identifiers for this station)";
        emit screenUpdateError(ScreenUploadFrame::NotFound,
                               QString::fromLatin1(ScreenUploadFrame::errorText(
                                   ScreenUploadFrame::NotFound)));
        fail(ScreenUploadFrame::NotFound);
        return false;
    }
    for (int attempt = 1; running.load() && !stopping.load(); ++attempt) {
        const QVariantList found = hid->getDeviceListByUsage(quint16(vid), quint16(pid),
                                                             ScreenUsagePage, ScreenUsage);
        if (found.size() == 1) {
            interfacePath = found.first().toMap().value(QStringLiteral("path")).toString();
            return true;
        }
        if (attempt == SearchAttempts) {
            qDebug() << "getDeviceList error ! WCH";
            emit screenUpdateError(ScreenUploadFrame::NotFound,
                                   QString::fromLatin1(ScreenUploadFrame::errorText(
                                       ScreenUploadFrame::NotFound)));
            fail(ScreenUploadFrame::NotFound);
            Clock::current().sleepMs(SearchPauseMs);
            return false;
        }
        Clock::current().sleepMs(SearchPauseMs);
    }
    fail(ScreenUploadFrame::NotFound);
    return false;
}

void ScreenDataToDevice::upload()
{
    if (!hid)
        hid = std::make_unique<UHid>(nullptr, nullptr, nullptr);
    failure = 0;
    framesSent = 0;
    if (!findInterface()) {
        running.store(false);
        emit signalUpdateFailed(failure,
                                QString::fromLatin1(ScreenUploadFrame::errorText(failure)));
        return;
    }
    if (!hid->openDevicePath(interfacePath)) {
        const int code = ScreenUploadFrame::OpenFailed;
        emit screenUpdateError(code, QString::fromLatin1(ScreenUploadFrame::errorText(code)));
        qDebug().noquote() << QString::fromUtf8("获取沁恒升级设备失败!");
        fail(code);
    } else if (!animation) {
        sendPictureHeader(0);
        buildImageBlock();
        sendImageBlock(true);
    } else {
        sendAnimationFrames();
    }
    if (failure == 0 && framesSent == 0)
        fail(ScreenUploadFrame::NothingSent);
    if (stopping.load())
        fail(ScreenUploadFrame::WriteFailed);
    emit emitScreenUpdateFinished();
    const int code = failure;
    running.store(false);
    if (code != 0)
        emit signalUpdateFailed(code, QString::fromLatin1(ScreenUploadFrame::errorText(code)));
}

void ScreenDataToDevice::exchangeFrame(const QByteArray& buffer)
{
    const ScreenUploadFrame::Outcome outcome = ScreenUploadFrame::exchange(*hid, mutex, buffer);
    ++framesSent;
    if (!outcome.written) {
        emit screenUpdateError(ScreenUploadFrame::WriteFailed,
                               QString::fromLatin1(ScreenUploadFrame::errorText(
                                   ScreenUploadFrame::WriteFailed)));
        fail(ScreenUploadFrame::WriteFailed);
    }
    if (!outcome.answered) {
        emit screenUpdateError(ScreenUploadFrame::ReadFailed,
                               QString::fromLatin1(ScreenUploadFrame::errorText(
                                   ScreenUploadFrame::ReadFailed)));
        fail(ScreenUploadFrame::ReadFailed);
    }
}

void ScreenDataToDevice::sendPictureHeader(int frameIndex)
{
    if (!animation)
        currentFrame = 1;
    exchangeFrame(ScreenUploadFrame::pictureHeader(pictureId, contentKind, frameIndex,
                                                   animation ? frameCount : 1));
}

void ScreenDataToDevice::buildImageBlock()
{
    imageBlock = ScreenUploadFrame::imageBlock(colourData);
}

void ScreenDataToDevice::sendImageBlock(bool emitCompleted)
{
    const int size = imageBlock.size();
    int sent = 0;
    for (int chunk = 0; sent < size; ++chunk) {
        if (stopping.load())
            return;
        const int n = std::min(ScreenUploadFrame::MaxData, size - sent);
        exchangeFrame(ScreenUploadFrame::imageData(chunk, imageBlock.mid(sent, n)));
        sent += n;
        int progress = int(sent * 100.0 / size);
        if (animation && frameCount > 0)
            progress = int(((currentFrame - 1) * double(size) + sent) * 100.0
                           / (double(size) * frameCount));
        emit emitScreenUpdateProgress(progress);
    }
    // Only a picture the controller took whole counts as uploaded.
    if (emitCompleted && failure == 0)
        emit signalUpdateCompleted();
}

void ScreenDataToDevice::sendAnimationFrames()
{
    const int count = frames.size();
    for (int i = 0; i < count && !stopping.load(); ++i) {
        currentFrame = i + 1;
        colourData = toRgb565(frames.at(i));
        sendPictureHeader(i);
        buildImageBlock();
        qDebug().noquote() << QString::fromUtf8("总帧数") << count << QString::fromUtf8("当前帧为")
                           << i;
        sendImageBlock(i == count - 1);
    }
}
