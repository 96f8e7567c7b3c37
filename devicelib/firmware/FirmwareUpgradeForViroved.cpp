#include "FirmwareUpgradeForViroved.h"

#include "Clock.h"
#include "UHid.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include <algorithm>

namespace {

// The longest stretch of a pause before the running flag is looked at again,
// so that a device object letting go of the upgrader does not wait for a
// whole retry pause.
constexpr int VirovedPauseSliceMs = 50;

} // namespace

FirmwareUpgradeForViroved::FirmwareUpgradeForViroved(const QVariantMap& deviceMap,
                                                     const QString& connectType, QObject* parent)
    : FirmwareUpgrade(deviceMap, connectType, parent)
    , m_lastReply(ReportBytes, '\0')
{
}

FirmwareUpgradeForViroved::~FirmwareUpgradeForViroved()
{
    m_isRunning = false;
    wait();
    finishUpgrade();
}

QString FirmwareUpgradeForViroved::errorText(int code)
{
    switch (code) {
    case NotFound:
        return QStringLiteral("getDeviceList error!");
    case DataOpenFailed:
        return QStringLiteral("openDevice error!");
    case CommandOpenFailed:
        return QStringLiteral("Open Viroved Device Fail!");
    case WriteFailed:
        return QStringLiteral("Write Update Data Fail!");
    case NoAnswer:
        return QStringLiteral("Get Update Return Data Fail!");
    case EnterRefused:
        return QStringLiteral("Failed to enter update mode");
    case FileFailed:
        return QStringLiteral("Failed to read firmware file");
    case BusyTooLong:
        return QStringLiteral("The module stayed busy and took no more data");
    default:
        break;
    }
    return QString();
}

bool FirmwareUpgradeForViroved::loadPackage()
{
    m_fwData = loadFirmwareFile(m_packagePaths.value(QStringLiteral("binPath")));
    return !m_fwData.isEmpty();
}

void FirmwareUpgradeForViroved::setDeviceIsHeadPhone(bool headPhone)
{
    m_upgradeTarget = headPhone ? 1 : 0;
}

QByteArray FirmwareUpgradeForViroved::enterUpdateFrame(bool headPhone)
{
    QByteArray frame(ReportBytes, '\0');
    frame[0] = char(CommandReportId);
    frame[1] = char(EnterUpdateCommand);
    frame[TargetByte] = char(headPhone ? 1 : 0);
    return frame;
}

QByteArray FirmwareUpgradeForViroved::dataFrame(const QByteArray& image, int offset)
{
    QByteArray frame(ReportBytes, '\0');
    frame[0] = char(DataReportId);
    const int n = std::min(PieceBytes, int(image.size()) - offset);
    if (n > 0)
        frame.replace(1, n, image.constData() + offset, n);
    return frame;
}

QByteArray FirmwareUpgradeForViroved::loadFirmwareFile(const QString& folder)
{
    if (folder.isEmpty() || !QDir(folder).exists())
        return QByteArray();
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot);
    if (files.size() != 1 || QFileInfo(files.first()).suffix().toUpper() != QLatin1String("BIN"))
        return QByteArray();
    const QString path = QDir(folder).filePath(files.first());
    QFile file(path);
    if (!file.exists()) {
        qDebug().noquote() << QString::fromUtf8("文件路径不对或者文件不存在:") + path;
        return QByteArray();
    }
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray image = file.readAll();
    if (image.isEmpty())
        qDebug().noquote() << "Viroved image is empty:" << path;
    return image;
}

void FirmwareUpgradeForViroved::run()
{
    // Every start is a run of its own.
    m_upgradeActive = true;
    m_deviceBusy = false;
    m_fwOffset = 0;
    m_lastReply.fill('\0');
    int code = m_fwData.isEmpty() ? int(FileFailed) : doUpgradeStep();
    if (code == 0)
        code = doNextStepAfterEnterUpdate();
    if (code == 0)
        code = startFwTransfer();
    finishUpgrade();
    if (code == Stopped || !m_isRunning) {
        // The device object stopped the run and reports its end itself (it
        // clears the flag only when it drops the upgrader, and a late error
        // would reach a run that no longer exists).
        qDebug() << "Viroved update stopped before its end";
        return;
    }
    if (code == 0) {
        emit emitUpdateFinished();
    } else {
        // The one error of the run, with no general one after it.
        m_isRunning = false;
        emit updateError(code, errorText(code));
    }
}

bool FirmwareUpgradeForViroved::active() const
{
    return m_upgradeActive && m_isRunning;
}

bool FirmwareUpgradeForViroved::pause(int milliseconds)
{
    for (int left = milliseconds; left > 0 && active(); left -= VirovedPauseSliceMs)
        Clock::current().sleepMs(std::min(left, VirovedPauseSliceMs));
    return active();
}

// Find and open the command interface, enter update mode.
int FirmwareUpgradeForViroved::doUpgradeStep()
{
    // Ids of 0 would match any vendor's interface.
    if (m_vid == 0 || m_pid == 0)
        return NotFound;
    if (!m_command)
        m_command = std::make_unique<UHid>(nullptr, &m_commandMutex, nullptr);
    m_transport = m_command.get();
    const Search search{CommandUsagePage, CommandUsage, CommandRetryMs, CommandOpenAttempts,
                        CommandRetryMs, CommandOpenFailed, "getDeviceList error ! Viroved",
                        "获取博陆科升级设备失败!"};
    const int found = findAndOpen(*m_command, search);
    if (found != 0)
        return found;
    const int code = sendCommand(enterUpdateFrame(m_upgradeTarget != 0));
    if (code != 0)
        return code;
    return pause(ModuleRestartMs) ? 0 : Stopped;
}

int FirmwareUpgradeForViroved::sendCommand(const QByteArray& frame)
{
    QByteArray report(ReportBytes, '\0');
    report.replace(0, std::min(int(frame.size()), ReportBytes), frame.left(ReportBytes));
    {
        QMutexLocker lock(&m_commandMutex);
        if (m_command->writeRaw(reinterpret_cast<const unsigned char*>(report.constData()),
                                ReportBytes)
            != 0) {
            qDebug() << "Viroved enter-update command not written";
            return WriteFailed;
        }
    }
    Clock::current().sleepMs(CommandGapMs);
    unsigned char answer[UHid::ReportSize] = {};
    {
        QMutexLocker lock(&m_commandMutex);
        if (!m_command->readTimeout(answer, ReportBytes, AnswerTimeoutMs)) {
            qDebug() << "Viroved module did not answer the enter-update command";
            return NoAnswer;
        }
    }
    m_lastReply = QByteArray(reinterpret_cast<const char*>(answer), ReportBytes);
    if (quint8(m_lastReply.at(StatusByte)) != StatusAccepted) {
        qDebug() << "Viroved module refused update mode:" << quint8(m_lastReply.at(StatusByte));
        return EnterRefused;
    }
    return 0;
}

// Find and open the data interface the module offers in update mode.
int FirmwareUpgradeForViroved::doNextStepAfterEnterUpdate()
{
    if (!m_data)
        m_data = std::make_unique<UHid>(nullptr, &m_dataMutex, nullptr);
    const Search search{DataUsagePage, DataUsage, DataSearchRetryMs, DataOpenAttempts,
                        DataOpenRetryMs, DataOpenFailed, "getDeviceList error ! Viroved2",
                        "openDevice error !"};
    return findAndOpen(*m_data, search);
}

bool FirmwareUpgradeForViroved::searchGoesOn() const
{
    return active();
}

void FirmwareUpgradeForViroved::searchPause(int milliseconds)
{
    pause(milliseconds);
}

int FirmwareUpgradeForViroved::findAndOpen(UHid& hid, const Search& search)
{
    InterfaceSearch criteria = usageSearch(&hid, search.usagePage, quint16(search.usage), SearchAttempts,
                                           search.searchPauseMs, search.openAttempts, search.openPauseMs);
    criteria.failedOpenLog = search.openFailedLog;
    switch (findInterface(criteria)) {
    case SearchResult::Found:
        return 0;
    case SearchResult::NotFound:
        qDebug() << search.notFoundLog;
        return NotFound;
    case SearchResult::OpenFailed:
        return search.openFailedCode;
    case SearchResult::Stopped:
        break;
    }
    return Stopped;
}

bool FirmwareUpgradeForViroved::writeDataFrame(const QByteArray& frame)
{
    QMutexLocker lock(&m_dataMutex);
    return m_data->writeRaw(reinterpret_cast<const unsigned char*>(frame.constData()),
                            ReportBytes)
           == 0;
}

// Stream the image: two frames a pass, the status polled every 10 ms, the
// stream held while the module is busy; then the module's verdict.
int FirmwareUpgradeForViroved::startFwTransfer()
{
    m_fwOffset = 0;
    m_busySinceNs = -1;
    m_reportsAfterEnd = 0;
    m_pollTimer.start(PollIntervalMs);
    int code = NextPass;
    while (code == NextPass)
        code = sendNextFwChunk();
    m_pollTimer.stop();
    if (code == 0)
        emit emitSendUpdateProgress(100);
    return code;
}

int FirmwareUpgradeForViroved::sendNextFwChunk()
{
    if (!active())
        return Stopped;
    const int size = m_fwData.size();
    if (m_fwOffset >= size) {
        // Every frame is out: the module's reports tell whether it took them
        // (a module that hangs reports busy and stays so).
        const bool arrived = handleTimerOut();
        if (m_deviceBusy)
            return holdWhileBusy();
        // A module that keeps reporting ready has nothing more to say.
        return arrived && ++m_reportsAfterEnd < ReportsAfterEnd ? NextPass : 0;
    }
    if (m_pollTimer.due())
        handleTimerOut();
    if (m_deviceBusy)
        return holdWhileBusy();
    for (int i = 0; i < FramesPerPass && m_fwOffset < size && !m_deviceBusy; ++i) {
        const int n = std::min(PieceBytes, size - m_fwOffset);
        if (!writeDataFrame(dataFrame(m_fwData, m_fwOffset))) {
            qDebug() << "Write failed at offset" << m_fwOffset;
            return WriteFailed;
        }
        m_fwOffset += n;
        // 100 comes with the module's verdict.
        const int percent = int(qint64(m_fwOffset) * 100 / size);
        if (percent < 100)
            emit emitSendUpdateProgress(percent);
    }
    if (m_fwOffset < size)
        streamPause(PassPauseMs);
    return NextPass;
}

int FirmwareUpgradeForViroved::holdWhileBusy()
{
    const qint64 now = Clock::current().elapsedNs();
    if (m_busySinceNs < 0)
        m_busySinceNs = now;
    const qint64 limitMs =
        m_deviceMap.value(QStringLiteral("BusyLimitMs"), DefaultBusyLimitMs).toLongLong();
    if (now - m_busySinceNs > limitMs * 1000000LL) {
        qDebug() << "Viroved module busy for more than" << limitMs << "ms at offset" << m_fwOffset;
        return BusyTooLong;
    }
    streamPause(BusyPauseMs);
    return NextPass;
}

void FirmwareUpgradeForViroved::streamPause(int milliseconds)
{
    Clock::current().sleepMs(milliseconds);
    m_pollTimer.advance(milliseconds);
}

// One status poll: a report read within 10 ms decides busy or ready; without
// one the last state holds.
bool FirmwareUpgradeForViroved::handleTimerOut()
{
    unsigned char report[UHid::ReportSize] = {};
    bool arrived = false;
    {
        QMutexLocker lock(&m_commandMutex);
        arrived = m_command && m_command->readTimeout(report, ReportBytes, PollTimeoutMs);
    }
    if (!arrived)
        return false;
    m_lastReply = QByteArray(reinterpret_cast<const char*>(report), ReportBytes);
    m_deviceBusy = quint8(m_lastReply.at(StatusByte)) == StatusBusy;
    if (!m_deviceBusy)
        m_busySinceNs = -1;
    return true;
}

void FirmwareUpgradeForViroved::finishUpgrade()
{
    m_upgradeActive = false;
    if (m_command)
        m_command->closeDevice();
    if (m_data)
        m_data->closeDevice();
    m_transport = nullptr;
    m_command.reset();
    m_data.reset();
}
