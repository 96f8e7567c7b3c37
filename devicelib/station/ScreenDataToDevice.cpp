/*
 * Checks a picture or GIF on the caller's thread, then decodes it and sends it to the station's
 * screen on a worker thread. loadPicture fills the picture members, raises running and wakes run,
 * which calls upload; from there the path goes through decodePicture, findInterface and the
 * senders, which hand their buffers to exchangeFrame. The first error is kept by fail and reported
 * by signalUpdateFailed after running has been lowered. The thread must be started for a picture
 * to be sent, and stop ends it for good, because nothing lowers stopping again.
 */
#include "ScreenDataToDevice.h"

#include "Clock.h"
#include "DeviceInfoManager.h"
#include "ScreenUploadFrame.h"
#include "UHid.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMutexLocker>
#include <QSize>
#include <QUrl>

#include <algorithm>

namespace {

// Upper bound of one idle wait; wakeAll normally ends it sooner.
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

// A QThread must not be destroyed while it runs, and run uses members of this class, so the join
// has to happen before they go.
ScreenDataToDevice::~ScreenDataToDevice()
{
    stop();
}

void ScreenDataToDevice::stop()
{
    {
        // The worker holds this mutex from its check of the flags until it waits, so the wake-up
        // cannot fall between the two.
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
    // Ignoring the aspect ratio gives the screen's exact size whatever the picture's shape, so the
    // colour data has a fixed length: 240 x 135 x 2 = 64800 bytes.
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
            // Keeps the top five bits of red, six of green and five of blue. Red 255, green 128
            // and blue 64 become 31, 32 and 8, packed as 0xFC08 and written as 08 FC.
            const quint16 value = quint16(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
            *at++ = char(value & 0xFF);
            *at++ = char(value >> 8);
        }
    }
    return out;
}

QString ScreenDataToDevice::sizeRefusal(const QSize& size)
{
    if (!size.isValid() || size.isEmpty())
        return QStringLiteral("its size cannot be read");
    const qint64 largest = MaxPictureScreens * ScreenUploadFrame::ScreenWidth * ScreenUploadFrame::ScreenHeight;
    // Widened before multiplying, since a GIF header can claim 65535 x 65535, which overflows an
    // int. The limit itself is still taken: 1024 x 240 x 135 is 33177600 pixels, exactly 7680 x
    // 4320.
    if (qint64(size.width()) * size.height() > largest)
        return QStringLiteral("it is %1 x %2 pixels, more than the %3 pixels of the largest picture taken")
            .arg(size.width())
            .arg(size.height())
            .arg(largest);
    return QString();
}

QSize ScreenDataToDevice::gifScreenSize(const QString& path)
{
    // "GIF87a" or "GIF89a", then the logical screen's width and height, each
    // two bytes, low byte first.
    constexpr int SizeAt = 6;
    QFile file(path);
    const QByteArray head = file.open(QIODevice::ReadOnly) ? file.read(SizeAt + 4) : QByteArray();
    if (head.size() < SizeAt + 4 || !head.startsWith("GIF8"))
        return QSize();
    // The cast to quint8 keeps bytes from 0x80 up from turning negative. The bytes F0 00 87 00
    // read as 240 x 135.
    const auto at = [&head](int i) { return int(quint8(head.at(i))); };
    return QSize(at(SizeAt) | at(SizeAt + 1) << 8, at(SizeAt + 2) | at(SizeAt + 3) << 8);
}

QString ScreenDataToDevice::headerRefusal(QImageReader& reader, bool animation)
{
    // A GIF from which no frame can be read is still taken (it sends nothing;
    // without a frame it has no size either); a picture that says it is larger
    // than any screen is not.
    if (!animation)
        return reader.canRead() ? sizeRefusal(reader.size()) : QStringLiteral("it is no picture");
    if (!reader.canRead())
        return QString();
    // Every frame of a GIF is decoded onto a picture of its logical screen,
    // whatever the size of the frame itself.
    const QString screenRefusal = sizeRefusal(gifScreenSize(reader.fileName()));
    if (!screenRefusal.isEmpty())
        return screenRefusal;
    return reader.size().isValid() ? sizeRefusal(reader.size()) : QString();
}

// True means only that the picture was handed over; the outcome of the upload comes through the
// signals. Calls must come from one thread at a time, because running is checked early and raised
// at the end. A refusal leaves the picture members as they were.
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
    const bool gif = suffix == QLatin1String("gif");
    if (!gif && suffix != QLatin1String("jpg") && suffix != QLatin1String("jpeg")
        && suffix != QLatin1String("png")) {
        qDebug() << "Unsupported file type:" << suffix;
        return false;
    }
    if (gif)
        qDebug() << "This is a GIF image:" << file;
    else
        qDebug() << "This is a JPG image:" << file;
    // Only the file's header is read here; the pixels are decoded by the worker.
    QImageReader reader(file);
    const QString refusal = headerRefusal(reader, gif);
    if (!refusal.isEmpty()) {
        qDebug().noquote() << "Failed to load image:" << file << "-" << refusal;
        return false;
    }
    int keptFrames = 1;
    if (gif) {
        const int count = reader.canRead() ? reader.imageCount() : 0;
        // One signal for each frame over the limit: a GIF of 30 frames emits six and keeps 24. A
        // count of 0 stays 0, and the upload then ends with NothingSent.
        for (int i = MaxGifFrames; i < count; ++i)
            emit gifPicOutOfRange();
        keptFrames = std::clamp(count, 0, int(MaxGifFrames));
    }
    pictureId = id;
    picturePath = file;
    frames.clear();
    animation = gif;
    frameCount = keptFrames;
    contentKind = gif ? ScreenUploadFrame::Animation : ScreenUploadFrame::StillPicture;
    QMutexLocker lock(&idleMutex);
    running.store(true);
    idle.wakeAll();
    return true;
}

bool ScreenDataToDevice::decodePicture()
{
    // Read again here: the file may have changed since the caller looked at it.
    // A GIF without a readable frame is sent as no frame at all.
    QImageReader reader(picturePath);
    const QString refusal = headerRefusal(reader, animation);
    if (!refusal.isEmpty()) {
        qDebug().noquote() << "Failed to load image:" << picturePath << "-" << refusal;
        return false;
    }
    reader.setScaledSize(QSize(ScreenUploadFrame::ScreenWidth, ScreenUploadFrame::ScreenHeight));
    if (!animation) {
        const QImage image = reader.read();
        if (image.isNull()) {
            qDebug().noquote() << "Failed to load image:" << picturePath << "-" << reader.errorString();
            return false;
        }
        colourData = toRgb565(scaledToScreen(image));
        return true;
    }
    frames.clear();
    for (int i = 0; i < frameCount && reader.canRead(); ++i) {
        const QImage frame = reader.read();
        if (frame.isNull())
            break;
        frames.append(scaledToScreen(frame));
    }
    // The headers and the progress use this count, so it must match what was really decoded: if 10
    // frames were announced and the seventh is broken, 6 remain.
    frameCount = frames.size();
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
        // Runs after idleMutex has been released, so that stop can raise its flag during an
        // upload.
        if (running.load())
            upload();
    }
}

// The first failure of an upload wins. 0 stands for none, so a code passed in must not be 0.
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
        // Only a single match is accepted; none or several count as a failed attempt. Eight
        // attempts, each followed by a 2000 ms pause, take about 16 seconds before the search
        // gives up.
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
    // Both are reset for each upload, since fail would otherwise keep the code of an earlier
    // picture.
    failure = 0;
    framesSent = 0;
    if (!decodePicture()) {
        const int code = ScreenUploadFrame::PictureUnreadable;
        const QString text = QString::fromLatin1(ScreenUploadFrame::errorText(code));
        emit screenUpdateError(code, text);
        // Lowered before the signal, so that a receiver which reacts by calling loadPicture is not
        // refused.
        running.store(false);
        emit signalUpdateFailed(code, text);
        return;
    }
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
    // Reached without an error when a GIF gave no frame to send.
    if (failure == 0 && framesSent == 0)
        fail(ScreenUploadFrame::NothingSent);
    // An upload cut short by stop may have no failure of its own, so it gets one here.
    if (stopping.load())
        fail(ScreenUploadFrame::WriteFailed);
    // Also emitted after a failed open or a failed frame, but not when decoding or the search
    // ended the upload above.
    emit emitScreenUpdateFinished();
    const int code = failure;
    running.store(false);
    if (code != 0)
        emit signalUpdateFailed(code, QString::fromLatin1(ScreenUploadFrame::errorText(code)));
}

// The frame is counted even if its exchange fails, which keeps NothingSent for uploads that tried
// no frame. A failure does not end the upload; the following frames still go out. If both write
// and answer fail, both errors are emitted and WriteFailed is the one kept.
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

// Chunk numbers start again at 0 for each image block. With 256-byte chunks, a block of 1000 bytes
// goes out as 256, 256, 256 and 232. A stop returns early, without the completion signal.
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
        // Progress runs over the whole animation: halfway through frame 2 of 4, one and a half
        // frames of four are sent, 37.5 percent, reported as 37.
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
        // Frames are converted one at a time, as colourData holds a single picture; it must be set
        // before buildImageBlock reads it.
        colourData = toRgb565(frames.at(i));
        sendPictureHeader(i);
        buildImageBlock();
        qDebug().noquote() << QString::fromUtf8("总帧数") << count << QString::fromUtf8("当前帧为")
                           << i;
        // Only the last frame may signal completion. The failure it checks covers the earlier
        // frames too.
        sendImageBlock(i == count - 1);
    }
}
