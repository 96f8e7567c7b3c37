/*
 * Sends a loaded image to the device as a chain of HID feature-report exchanges on the upgrader's
 * thread. loadPackage() has to fill the image and its checksum first; run() then opens the
 * interface and goes through the opening, transfer and closing steps in that order. Each request
 * passes through exchangeReport(), which waits, sends, reads the answer and keeps it in
 * m_lastReply for the next step. A step that returns false has already reported its error through
 * fail(), so callers just return.
 */
#include "FirmwareUpgradeNordic.h"

#include "Clock.h"
#include "NordicHidRequest.h"
#include "UHid.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QMutexLocker>

namespace {

constexpr int NordicSmallChipType = 17;
constexpr quint16 NordicSmallUsage = 0x10;
constexpr quint16 NordicUsage = 0x0E;
// Bytes of a report (id included), image bytes a data request carries and the
// pause inside a sync, for the small chip and for the others.
constexpr int NordicSmallReportLength = 64;
// Each chunk is five bytes shorter than its report (64 - 59, 249 - 244), so a chunk size and its
// report length change together.
constexpr int NordicSmallChunk = 59;
constexpr int NordicSmallSyncPauseMs = 100;
constexpr int NordicReportLength = 249;
constexpr int NordicChunk = 244;
constexpr int NordicSyncPauseMs = 1500;
// The device needs these pauses before a request and before its answer.
constexpr int NordicBeforeRequestUs = 2000;
constexpr int NordicBeforeAnswerUs = 5000;
constexpr int NordicOpenRetryMs = 20;
constexpr int NordicAfterOpeningMs = 100;
constexpr int NordicClosingSyncPauseMs = 1500;
constexpr int NordicBeforeCloseMs = 20;
constexpr int NordicOpeningControlRepeats = 10;

} // namespace

// The chip type picks chunk size, pause and report length as one set. A map without "ChipType"
// reads as 0 and gets the larger reports.
FirmwareUpgradeNordic::FirmwareUpgradeNordic(const QVariantMap& deviceMap,
                                             const QString& connectType, QObject* parent)
    : FirmwareUpgrade(deviceMap, connectType, parent)
{
    m_chipType = m_deviceMap.value(QStringLiteral("ChipType")).toInt();
    const bool small = m_chipType == NordicSmallChipType;
    m_chunkSize = small ? NordicSmallChunk : NordicChunk;
    m_syncPause = small ? NordicSmallSyncPauseMs : NordicSyncPauseMs;
    m_reportLength = small ? NordicSmallReportLength : NordicReportLength;
}

// The thread must have ended before the transport is deleted, since run() uses it. Clearing the
// flag makes the next exchange fail, which lets wait() return.
FirmwareUpgradeNordic::~FirmwareUpgradeNordic()
{
    m_isRunning = false;
    wait();
    releaseTransport();
}

quint16 FirmwareUpgradeNordic::usage() const
{
    return m_chipType == NordicSmallChipType ? NordicSmallUsage : NordicUsage;
}

QString FirmwareUpgradeNordic::imageSuffix() const
{
    if (m_chipType == 1 || m_chipType == 3)
        return QStringLiteral("SUIT");
    if (m_chipType == NordicSmallChipType)
        return QStringLiteral("BIN");
    return QString();
}

bool FirmwareUpgradeNordic::loadPackage()
{
    // The running thread reads the image: a second load would change it under
    // the transfer.
    if (isRunning())
        return false;
    // Cleared before any check, so a refused package also drops the image of an earlier load and a
    // run started after it ends with FileErrorCode.
    m_imageData.clear();
    m_imageChecksum = 0;
    const QString folderPath = m_packagePaths.value(QStringLiteral("binPath"));
    const QDir folder(folderPath);
    if (folderPath.isEmpty() || !folder.exists())
        return false;
    const QFileInfoList entries =
        folder.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    if (entries.size() != 1)
        return false;
    const QString expected = imageSuffix();
    // Only the part after the last dot counts, in any letter case: "fw.v2.bin" gives "BIN" and
    // passes for type 17.
    if (!expected.isEmpty() && entries.first().suffix().toUpper() != expected)
        return false;
    QFile file(folder.filePath(entries.first().fileName()));
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug().noquote() << QString::fromUtf8("文件路径不对或者文件不存在");
        return false;
    }
    const QByteArray image = file.readAll();
    if (image.isEmpty())
        return false;
    m_imageData = image;
    // Computed over the same bytes the transfer sends; the start request announces it together
    // with the size, so the two members must change together.
    m_imageChecksum = NordicHidRequest::checksum(image);
    return true;
}

int FirmwareUpgradeNordic::doUpgrade()
{
    return 0;
}

void FirmwareUpgradeNordic::run()
{
    m_syncInterval = 0;
    m_lastReply.clear();
    if (m_imageData.isEmpty()) {
        fail(FileErrorCode, QStringLiteral("File error!"));
        return;
    }
    if (!openDevice())
        return;
    if (!openingSequence())
        return;
    Clock::current().sleepMs(NordicAfterOpeningMs);
    if (!transfer() || !closingSequence())
        return;
    // The flag and the transport are settled before the signal, so a receiver finds the run over
    // and the device closed.
    m_isRunning = false;
    releaseTransport();
    emit emitUpdateFinished();
}

bool FirmwareUpgradeNordic::openDevice()
{
    if (!m_transport)
        m_transport = new UHid(nullptr, &m_reportMutex, nullptr);
    switch (findInterface(usageSearch(hid(), UsagePage, usage(), Attempts, 0, Attempts, NordicOpenRetryMs))) {
    case SearchResult::Found:
        return true;
    case SearchResult::NotFound:
        qDebug() << "getDeviceList error ! Nordic";
        fail(ListFailedCode, QStringLiteral("getDeviceList error!"));
        return false;
    case SearchResult::OpenFailed:
        qDebug() << "openDevice error !";
        fail(OpenFailedCode, QStringLiteral("openDevice error!"));
        return false;
    case SearchResult::Stopped:
        break;
    }
    // Reached only for a stopped search; it ends with the same code and text as a stop noticed in
    // exchangeReport().
    fail(WriteFailedCode, QStringLiteral("Update stopped!"));
    return false;
}

// Fifteen exchanges in a fixed order, which cost at least 105 ms in waits (2 ms before and 5 ms
// after each request).
bool FirmwareUpgradeNordic::openingSequence()
{
    using R = NordicHidRequest;
    emit emitSendUpdateProgress(0);
    if (!exchange(0, 3) || !exchange(0, 2) || !exchange(0, 1))
        return false;
    for (int i = 0; i < NordicOpeningControlRepeats; ++i) {
        if (!exchange(0, R::ControlCode))
            return false;
    }
    return exchange(R::ReadyOption, R::ControlCode) && exchange(0, 4);
}

bool FirmwareUpgradeNordic::transfer()
{
    using R = NordicHidRequest;
    if (!exchange(R::BeginOption, R::ControlCode) || !sync())
        return false;
    // The interval is read from the answer to the sync just made, so no other exchange may come
    // between them: it would replace m_lastReply.
    m_syncInterval = R::syncInterval(m_lastReply);
    // An interval of 0 would leave the transfer sending empty requests for ever.
    if (m_syncInterval == 0) {
        qDebug() << "Nordic sync interval 0";
        fail(NoAnswerCode, QStringLiteral("Sync interval error!"));
        return false;
    }
    const int size = m_imageData.size();
    if (!exchangeReport(R::start(m_reportLength, quint32(size), m_imageChecksum)) || !sync())
        return false;
    int offset = 0;
    qint64 block = 1;
    while (offset < size) {
        // Boundaries are offsets from the start of the image, not from the last sync. With chunks
        // of 244 and an interval of 4096, sixteen chunks reach 3904; the next would end at 4148,
        // so 192 bytes go out, the syncs follow and the offset becomes 4096.
        const qint64 boundary = qint64(m_syncInterval) * block;
        const bool last = offset + m_chunkSize > size;
        const int end = last ? size : offset + m_chunkSize;
        // A chunk that ends exactly on the boundary is sent whole. With an interval of 488, two
        // chunks reach 488 and the third pass sends a zero-length piece before its syncs.
        if (end > boundary) {
            // The block ends inside this chunk: its rest, then the device
            // takes the block while it is given the sync pause. The device
            // takes a block only at its sync, so a chunk sent across the
            // boundary without one could overrun the block.
            if (!sendData(offset, int(boundary - offset)))
                return false;
            ++block;
            if (!sync())
                return false;
            Clock::current().sleepMs(m_syncPause);
            if (!sync())
                return false;
            // The cast cannot overflow: the boundary lies below end, which is at most the image
            // size.
            offset = int(boundary);
        } else {
            if (!sendData(offset, end - offset))
                return false;
            offset = end;
            // The short tail leaves without a progress report; closingSequence() reports 100.
            if (last)
                break;
        }
        // Widened to 64 bits because offset * 100 would overflow an int for images above about 21
        // MB.
        emit emitSendUpdateProgress(int(qint64(offset) * 100 / size));
    }
    return true;
}

// Gives the last block the same sync, pause, sync treatment as the earlier ones, always with 1500
// ms, and reports 100 once the close request is answered.
bool FirmwareUpgradeNordic::closingSequence()
{
    using R = NordicHidRequest;
    if (!sync())
        return false;
    Clock::current().sleepMs(NordicClosingSyncPauseMs);
    if (!sync())
        return false;
    Clock::current().sleepMs(NordicBeforeCloseMs);
    if (!exchange(R::CloseOption, R::ControlCode))
        return false;
    emit emitSendUpdateProgress(100);
    return true;
}

bool FirmwareUpgradeNordic::exchange(quint8 option, quint8 code, const QByteArray& data)
{
    return exchangeReport(NordicHidRequest::build(m_reportLength, option, code, data));
}

bool FirmwareUpgradeNordic::exchangeReport(const QByteArray& request)
{
    // Checked before each request, so a stop takes effect between exchanges and not in the middle
    // of one.
    if (!m_isRunning) {
        fail(WriteFailedCode, QStringLiteral("Update stopped!"));
        return false;
    }
    busyWaitUs(NordicBeforeRequestUs);
    int written = -1;
    {
        // The mutex is held for the call alone and not through the waits.
        QMutexLocker lock(&m_reportMutex);
        written = hid()->sendFeatureReport(reinterpret_cast<const unsigned char*>(request.constData()),
                                           static_cast<unsigned short>(request.size()));
    }
    if (written < 0) {
        fail(WriteFailedCode, QStringLiteral("Write Updata Data FAil!"));
        return false;
    }
    busyWaitUs(NordicBeforeAnswerUs);
    QByteArray answer(m_reportLength, char(0));
    // Byte 0 carries the report id on the way in as well, naming the report to read.
    answer[0] = char(NordicHidRequest::ReportId);
    bool answered = false;
    {
        QMutexLocker lock(&m_reportMutex);
        answered = hid()->getFeatureReport(reinterpret_cast<unsigned char*>(answer.data()),
                                           static_cast<unsigned short>(answer.size()));
    }
    if (!answered) {
        fail(NoAnswerCode, QStringLiteral("Get Updata Return Data FAil!"));
        return false;
    }
    // The answer repeats the request's option and code: another pair is the
    // answer to an earlier request, left in place when this one was lost.
    using R = NordicHidRequest;
    if (answer.size() <= R::CodeByte || answer.at(R::OptionByte) != request.at(R::OptionByte)
        || answer.at(R::CodeByte) != request.at(R::CodeByte)) {
        qDebug() << "Nordic answer" << answer.mid(R::OptionByte, 2).toHex() << "to request"
                 << request.mid(R::OptionByte, 2).toHex();
        fail(NoAnswerCode, QStringLiteral("Get Updata Return Data FAil!"));
        return false;
    }
    // Stored only after the option and code match, so m_lastReply holds the answer to the latest
    // successful exchange.
    m_lastReply = answer;
    return true;
}

bool FirmwareUpgradeNordic::sendData(int offset, int length)
{
    return exchange(NordicHidRequest::DataOption, NordicHidRequest::TransferCode,
                    m_imageData.mid(offset, length));
}

bool FirmwareUpgradeNordic::sync()
{
    return exchange(NordicHidRequest::SyncOption, NordicHidRequest::ControlCode);
}

// Closes the device before emitting. The caller must return false at once: hid() is null from here
// on, and a further step would emit a second error.
void FirmwareUpgradeNordic::fail(int code, const QString& text)
{
    m_isRunning = false;
    releaseTransport();
    emit updateError(code, text);
}

// Resetting the pointer makes repeated calls harmless, as when the destructor follows a finished
// run, and lets openDevice() create a new transport for the next run.
void FirmwareUpgradeNordic::releaseTransport()
{
    if (!m_transport)
        return;
    hid()->closeDevice();
    delete m_transport;
    m_transport = nullptr;
}

// The cast relies on openDevice() having created m_transport as a UHid; the result is null before
// that and after releaseTransport().
UHid* FirmwareUpgradeNordic::hid() const
{
    return static_cast<UHid*>(m_transport);
}
