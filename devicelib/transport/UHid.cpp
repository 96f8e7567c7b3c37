#include "UHid.h"

#include "Clock.h"
#include "HidBackend.h"
#include "HidConnection.h"
#include "HidModelMatcher.h"

#include <QDebug>
#include <QMutexLocker>

#include <algorithm>
#include <cstring>

namespace {

constexpr unsigned char ChunkMarker = 0xBD;
constexpr unsigned char LongReplyEnd = 0xBC;
constexpr unsigned char ShortReplyMarker = 0x04;
constexpr int ChunkLengthByte = 2;
constexpr int ChunkDataByte = 4;
constexpr int ReadReportCopyLength = 64;
constexpr int ReadReportTimeoutMs = 100;

QMutex& liveMutex()
{
    static QMutex mutex;
    return mutex;
}

int& liveTransports()
{
    static int count = 0;
    return count;
}

} // namespace

UHid::UHid(QWaitCondition* replyCondition, QMutex* replyMutex, bool* waitingForReply,
           QObject* parent)
    : Passage(parent)
    , m_backend(HidBackend::current())
    , replyCondition(replyCondition ? replyCondition : &m_ownCondition)
    , replyMutex(replyMutex ? replyMutex : &m_ownMutex)
    , waitingForReply(waitingForReply ? waitingForReply : &m_ownWaiting)
{
    QMutexLocker lock(&liveMutex());
    ++liveTransports();
    m_backend.init();
}

UHid::~UHid()
{
    commandHandle.reset();
    reportHandle.reset();
    QMutexLocker lock(&liveMutex());
    --liveTransports();
    // hidapi's state is shared by every transport of the process: releasing it
    // while another transport is open would pull the ground from under it.
    if (liveTransports() == 0)
        m_backend.exit();
}

int UHid::liveCount()
{
    QMutexLocker lock(&liveMutex());
    return liveTransports();
}

void UHid::releaseLibrary()
{
    QMutexLocker lock(&liveMutex());
    if (liveTransports() <= 1)
        m_backend.exit();
}

QString UHid::errorText() const
{
    return commandHandle ? commandHandle->errorText() : m_backend.errorText();
}

void UHid::openDevice(QString devicePath, QString reportPath)
{
    commandHandle.reset();
    commandHandle = m_backend.openPath(devicePath.toUtf8());
    if (!commandHandle) {
        path.clear();
        running = false;
        qDebug() << "OpenFail";
        emit emitOpenFail();
        return;
    }
    reportHandle.reset();
    reportHandle = m_backend.openPath(reportPath.toUtf8());
    qDebug() << "openDevice handle_report: " << static_cast<const void*>(reportHandle.get());
    if (!reportHandle) {
        path.clear();
        emit emitOpenFail();
        return;
    }
    path = devicePath;
    emit emitOpenSucceed();
}

bool UHid::openReportFromPath()
{
    reportHandle.reset();
    reportHandle = m_backend.openPath(path.toUtf8());
    if (!reportHandle) {
        path.clear();
        emit emitOpenFail();
        return false;
    }
    emit emitOpenSucceed();
    return true;
}

void UHid::openDeviceBySerial(int vid, int pid, QString serial)
{
    commandHandle.reset();
    commandHandle = m_backend.open(quint16(vid), quint16(pid), serial);
    if (!commandHandle) {
        path.clear();
        qDebug() << "OpenFail";
        emit emitOpenFail();
        return;
    }
    openReportFromPath();
}

void UHid::openReportDeviceBySerial(int vid, int pid, QString serial, QString)
{
    openDeviceBySerial(vid, pid, serial);
}

bool UHid::openDevicePath(QString devicePath)
{
    commandHandle.reset();
    commandHandle = m_backend.openPath(devicePath.toUtf8());
    if (!commandHandle)
        return false;
    path = devicePath;
    return true;
}

bool UHid::closeDevice()
{
    commandHandle.reset();
    return true;
}

bool UHid::closeDeviceAndExit()
{
    if (commandHandle) {
        commandHandle.reset();
        releaseLibrary();
    }
    return true;
}

int UHid::getDeviceNum(unsigned short, unsigned short)
{
    return 0;
}

int UHid::write(const unsigned char* data, unsigned short length)
{
    if (!commandHandle || !data)
        return -1;
    unsigned char report[ReportSize] = {};
    const unsigned short count = std::min<unsigned short>(length, ReportSize);
    std::memcpy(report, data, count);
    return commandHandle->write(report, count) >= 0 ? 0 : -1;
}

int UHid::writeRaw(const unsigned char* data, int length)
{
    if (!commandHandle || !data || length < 0)
        return -1;
    return commandHandle->write(data, static_cast<std::size_t>(length)) >= 0 ? 0 : -1;
}

bool UHid::timedRead(unsigned char* buffer, unsigned short length, int timeoutMs)
{
    if (!commandHandle || !buffer)
        return false;
    return commandHandle->readTimeout(buffer, length, timeoutMs) > 0;
}

bool UHid::read2000ms(unsigned char* buffer, unsigned short length)
{
    return timedRead(buffer, length, 2000);
}

bool UHid::read10ms(unsigned char* buffer, unsigned short length)
{
    return timedRead(buffer, length, 10);
}

bool UHid::read50ms(unsigned char* buffer, unsigned short length)
{
    return timedRead(buffer, length, 50);
}

bool UHid::readTimeout(unsigned char* buffer, unsigned short, int timeoutMs)
{
    return readTimeoutResult(buffer, timeoutMs) > 0;
}

int UHid::readTimeoutResult(unsigned char* buffer, int timeoutMs)
{
    if (!commandHandle || !buffer)
        return -1;
    // A buffer of its own: readBuffer belongs to the listen loop.
    unsigned char report[ReportSize] = {};
    const int result = commandHandle->readTimeout(report, ReportSize, timeoutMs);
    if (result <= 0)
        return result < 0 ? -1 : 0;
    std::memcpy(buffer, report, ReportSize);
    return 1;
}

bool UHid::readReport(unsigned char* buffer, unsigned short length)
{
    return readTimeout(buffer, length, ReadReportTimeoutMs);
}

int UHid::getInputReport(unsigned char* buffer, unsigned short length)
{
    if (!commandHandle || !buffer || length == 0)
        return -1;
    // The device answers busy with status 2 until the command is done.
    const unsigned char reportId = buffer[0];
    int result = -1;
    for (int attempt = 0; attempt < BusyRetries; ++attempt) {
        buffer[0] = reportId;
        result = commandHandle->getInputReport(buffer, length);
        if (result < 1 || buffer[0] != 2)
            break;
        busyWaitUs(BusyPauseUs);
    }
    return result;
}

int UHid::discardQueuedInput()
{
    if (!commandHandle)
        return 0;
    unsigned char report[ReportSize];
    int dropped = 0;
    while (dropped < DiscardLimit && commandHandle->readTimeout(report, ReportSize, 0) > 0)
        ++dropped;
    return dropped;
}

unsigned char* UHid::recvBuffer()
{
    return replyBuffer;
}

int UHid::clearRecvBuffer()
{
    std::memset(multiPacketBuffer, 0, sizeof multiPacketBuffer);
    return 0;
}

int UHid::sendFeatureReport(const unsigned char* data, unsigned short length)
{
    if (!commandHandle || !data)
        return -1;
    unsigned char report[FeatureReportSize] = {};
    const unsigned short count = std::min<unsigned short>(length, FeatureReportSize);
    std::memcpy(report, data, count);
    return commandHandle->sendFeatureReport(report, count) >= 0 ? 0 : -1;
}

bool UHid::getFeatureReport(unsigned char* data, unsigned short length)
{
    if (!commandHandle || !data)
        return false;
    unsigned char report[FeatureReportSize] = {};
    const unsigned short count = std::min<unsigned short>(length, FeatureReportSize);
    std::memcpy(report, data, count);
    if (commandHandle->getFeatureReport(report, count) < 1)
        return false;
    std::memcpy(data, report, count);
    return true;
}

void UHid::busyWaitUs(int microseconds)
{
    Clock::current().busyWaitUs(microseconds);
}

void UHid::toRing()
{
    m_ringPosition = (m_ringPosition + 1) % RingSize;
    std::memcpy(reportRing[m_ringPosition], readBuffer, ReportSize);
}

void UHid::handleChunk()
{
    const int length = readBuffer[ChunkLengthByte];
    // The length byte comes from the device: a chunk longer than a report can
    // carry, or one that would run past the assembly buffer, ends the wait with
    // failure instead of writing out of bounds.
    if (length > ChunkDataMax || receivedLength < 0
        || receivedLength + length > MultiPacketSize) {
        qWarning() << "long reply overflow: chunk" << length << "at" << receivedLength;
        multiPacketOverflow = true;
        multiPacketPending = false;
        replyCondition->wakeAll();
        return;
    }
    std::memcpy(multiPacketBuffer + receivedLength, readBuffer + ChunkDataByte,
                static_cast<std::size_t>(length));
    receivedLength += length;
    qDebug() << "len:" << expectedLength << "receLen:" << receivedLength;
    if (receivedLength >= expectedLength) {
        multiPacketPending = false;
        replyCondition->wakeAll();
    }
}

void UHid::listenDevice()
{
    m_ringPosition = -1;
    while (running) {
        std::memset(readBuffer, 0, sizeof readBuffer);
        const int result = reportHandle ? reportHandle->readTimeout(readBuffer, ReportSize,
                                                                    ListenReadTimeoutMs)
                                        : -1;
        if (result == -1) {
            // The device is gone: no reply will come, so every waiter wakes now.
            running = false;
            QMutexLocker lock(replyMutex);
            replyCondition->wakeAll();
            break;
        }
        if (result == 0)
            continue;

        bool toDevice = false;
        bool readAgainAtOnce = false;
        if (result > 0) {
            QMutexLocker lock(replyMutex);
            const bool chunk = readBuffer[0] == ChunkMarker && readBuffer[1] == 0xFF;
            const bool longReplyEnd = readBuffer[0] == LongReplyEnd && readBuffer[1] == 0xFF
                && readBuffer[2] == 0x01;
            if (!*waitingForReply) {
                toDevice = true;
            } else if (replyPassThrough && readBuffer[0] != ChunkMarker) {
                std::memcpy(replyBuffer, readBuffer, ReportSize);
                replyCondition->wakeAll();
            } else if (replyPassThrough && !multiPacketPending) {
                toDevice = true;
            } else if (multiPacketPending && chunk) {
                handleChunk();
                readAgainAtOnce = multiPacketPending;
            } else if (multiPacketPending && longReplyEnd) {
                std::memcpy(replyBuffer, readBuffer, ReadReportCopyLength);
                multiPacketPending = false;
                replyCondition->wakeAll();
            } else if (readBuffer[0] == ShortReplyMarker) {
                std::memcpy(replyBuffer, readBuffer, ReadReportCopyLength);
                replyCondition->wakeAll();
            } else {
                toDevice = true;
            }
            if (toDevice)
                toRing();
        }
        if (toDevice)
            emit emitRecvCmd(QByteArray(reinterpret_cast<const char*>(reportRing[m_ringPosition]),
                                        ReportSize));
        if (readAgainAtOnce)
            continue;
        if (!replyPassThrough)
            busyWaitUs(ListenPauseUs);
    }
    emit emitDisconnect(path);
}

void UHid::releaseLibraryIfIdle()
{
    QMutexLocker lock(&liveMutex());
    if (liveTransports() == 1 && !commandHandle && !reportHandle)
        m_backend.exit();
}

namespace {

template <typename Keep>
QVariantList collect(const QList<HidDeviceInfo>& entries, bool withPathId, Keep keep)
{
    QVariantList result;
    for (const HidDeviceInfo& entry : entries) {
        if (keep(entry))
            result.append(HidModelMatcher::plainMap(entry, withPathId));
    }
    return result;
}

bool madeByZorvi(const HidDeviceInfo& entry)
{
    return entry.manufacturer == QLatin1String("Zorvi");
}

} // namespace

QVariantList UHid::getDeviceListByPath(unsigned short vid, unsigned short pid, int iface,
                                       QString pathPart)
{
    const QString part = pathPart.toLower();
    return collect(m_backend.enumerate(vid, pid), true, [&](const HidDeviceInfo& e) {
        return QString::fromUtf8(e.path).toLower().contains(part) && e.interfaceNumber == iface;
    });
}

QVariantList UHid::getDeviceList(unsigned short vid, unsigned short pid, int iface,
                                 unsigned short usage)
{
    return collect(m_backend.enumerate(vid, pid), true, [&](const HidDeviceInfo& e) {
        return e.usage == usage && e.interfaceNumber == iface;
    });
}

QVariantList UHid::getDeviceListByUsagePage(unsigned short vid, unsigned short pid,
                                            unsigned short usage, unsigned short usagePage)
{
    return collect(m_backend.enumerate(vid, pid), true, [&](const HidDeviceInfo& e) {
        return e.usagePage == usagePage && e.usage == usage;
    });
}

QVariantList UHid::getDeviceListWithFallback(unsigned short vid, unsigned short pid,
                                             unsigned short fallbackVid, unsigned short fallbackPid,
                                             int usagePage, unsigned short usage)
{
    QList<HidDeviceInfo> entries = m_backend.enumerate(vid, pid);
    bool fallback = false;
    if (entries.isEmpty()) {
        entries = m_backend.enumerate(fallbackVid, fallbackPid);
        fallback = true;
        if (entries.isEmpty()) {
            qDebug() << "枚举设备为空!";
            return {};
        }
    }
    // Another vendor's ids may belong to anybody's device: only the maker's own
    // collections count there.
    const QVariantList result = collect(entries, true, [&](const HidDeviceInfo& e) {
        return int(e.usagePage) == usagePage && e.usage == usage && (!fallback || madeByZorvi(e));
    });
    releaseLibraryIfIdle();
    return result;
}

QVariantList UHid::getDeviceListByUsage(unsigned short vid, unsigned short pid, int usagePage,
                                        unsigned short usage)
{
    const QList<HidDeviceInfo> entries = m_backend.enumerate(vid, pid);
    if (entries.isEmpty())
        return {};
    const QVariantList result = collect(entries, true, [&](const HidDeviceInfo& e) {
        return int(e.usagePage) == usagePage && e.usage == usage;
    });
    releaseLibraryIfIdle();
    return result;
}

QVariantList UHid::getDeviceListByIds(QString ids, int iface)
{
    return collect(m_backend.enumerate(0, 0), false, [&](const HidDeviceInfo& e) {
        if (iface != -1 && e.interfaceNumber != iface)
            return false;
        const QString idText = QStringLiteral("|%1%2|").arg(e.vendorId).arg(e.productId);
        return ids.contains(idText) && !e.product.isNull();
    });
}

QVariantList UHid::getMakerDeviceList(QVariantList filters)
{
    QVariantList result;
    for (const QVariant& item : filters) {
        const QVariantMap filter = item.toMap();
        const quint16 vid = quint16(filter.value("vid").toUInt());
        const quint16 pid = quint16(filter.value("pid").toUInt());
        const uint iface = filter.value("iface").toUInt();
        result += collect(m_backend.enumerate(vid, pid), false, [&](const HidDeviceInfo& e) {
            return (iface == uint(-1) || uint(e.interfaceNumber) == iface) && madeByZorvi(e)
                && !e.product.isNull();
        });
    }
    return result;
}

QVariantList UHid::getDeviceListByModelTable(unsigned short vid,
                                             const QMap<QString, DeviceModelRecord>& table)
{
    return HidModelMatcher::match(m_backend.enumerate(vid, 0), vid, table,
                                  HidModelMatcher::Variant::ModelTable);
}

QVariantList UHid::getDeviceListAI(unsigned short vid, const QMap<QString, DeviceModelRecord>& table)
{
    const QList<HidDeviceInfo> entries = m_backend.enumerate(vid, 0);
    if (entries.isEmpty())
        return {};
    const QVariantList result =
        HidModelMatcher::match(entries, vid, table, HidModelMatcher::Variant::AiKeyboard);
    releaseLibraryIfIdle();
    return result;
}
