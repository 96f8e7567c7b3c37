#include "FirmwareUpgradeTelink.h"

#include "Clock.h"
#include "TelinkOtaPacket.h"
#include "TelinkOtaReport.h"
#include "UHid.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QtEndian>

namespace {

constexpr quint8 TelinkStartStep = 1;
constexpr quint8 TelinkDataStep = 2;
constexpr quint8 TelinkDoneStep = 0;
// 16 bytes a packet × 100 %.
constexpr quint32 TelinkProgressScale = TelinkOtaPacket::DataBytes * 100;

} // namespace

FirmwareUpgradeTelink::FirmwareUpgradeTelink(const QVariantMap& deviceMap, const QString& connectType,
                                             QObject* parent)
    : FirmwareUpgrade(deviceMap, connectType, parent)
{
}

FirmwareUpgradeTelink::~FirmwareUpgradeTelink()
{
    m_isRunning = false;
    wait();
    delete m_transport;
}

int FirmwareUpgradeTelink::doUpgrade()
{
    return 1;
}

bool FirmwareUpgradeTelink::loadPackage()
{
    imageBuffer.clear();
    imageSize = 0;

    const QString binPath = m_packagePaths.value(QStringLiteral("binPath"));
    const QDir folder(binPath);
    if (binPath.isEmpty() || !folder.exists()) {
        qWarning() << "Telink package: no firmware folder" << binPath;
        return false;
    }
    const QFileInfoList files = folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    if (files.size() != 1 || files.first().suffix().toUpper() != QLatin1String("BIN")) {
        qWarning() << "Telink package: the folder must hold one BIN file, it holds" << files.size()
                   << "files";
        return false;
    }
    QFile file(folder.filePath(files.first().fileName()));
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << QString::fromUtf8("文件路径不对或者文件不存在") << file.fileName();
        return false;
    }
    // Only the image is read, however long the file: at most what the
    // packet index can address.
    const qint64 fileBytes = file.size();
    const QByteArray bytes = file.read(MaxImageBytes);
    if (bytes.size() < SizeFieldOffset + 4) {
        qWarning() << "Telink package: the image is too short to hold its size:" << bytes.size()
                   << "bytes";
        return false;
    }
    const quint32 size = qFromLittleEndian<quint32>(bytes.constData() + SizeFieldOffset);
    if (size < 1 || size > fileBytes || size > quint32(bytes.size())) {
        qWarning() << "Telink package: image size" << size << "refused (file" << fileBytes
                   << "bytes, at most" << MaxImageBytes << ")";
        return false;
    }
    imageBuffer = bytes.left(int(size)) + QByteArray(TelinkOtaPacket::DataBytes, char(0xFF));
    imageSize = size;
    return true;
}

void FirmwareUpgradeTelink::run()
{
    // A reused upgrader starts every run from the beginning.
    otaStep = TelinkDoneStep;
    packetIndex = 0;
    lastProgress = 0;
    lastReported = 0;
    sendFailed = false;
    lastReply.clear();

    if (imageSize == 0) {
        // Nothing checked to send: the package was refused or never loaded.
        releaseTransport();
        emit updateError(PackageErrorCode, QStringLiteral("Invalid file."));
        return;
    }
    if (!m_transport)
        m_transport = new UHid(nullptr, nullptr, nullptr);
    UHid& hid = *static_cast<UHid*>(m_transport);
    if (!openDevice(hid))
        return;

    // The boot code takes a while to accept the update after the open.
    Clock::current().sleepMs(SettleMs);
    otaStep = TelinkStartStep;
    quint8 result = 0;
    while (otaStep != TelinkDoneStep) {
        if (!m_isRunning) {
            // Stopped by the device object, which reports the end itself.
            qWarning() << "Telink update stopped before its end";
            releaseTransport();
            return;
        }
        if (!reportStep(hid)) {
            releaseTransport();
            emit updateError(TransferErrorCode, QStringLiteral("SendCmd error."));
            return;
        }
        if (TelinkOtaReport::isResult(lastReply, &result)) {
            otaStep = TelinkDoneStep;
            if (result == 0) {
                qDebug() << "OTA success";
            } else {
                qWarning() << "OTA fail:" << result;
                releaseTransport();
                emit updateError(TransferErrorCode, QStringLiteral("OTA fail: %1").arg(result));
                return;
            }
        }
    }
    releaseTransport();
    emit emitSendUpdateProgress(100);
    emit emitUpdateFinished();
    Clock::current().sleepMs(FinishPauseMs);
}

bool FirmwareUpgradeTelink::openDevice(UHid& hid)
{
    switch (findInterface(usageSearch(&hid, TelinkOtaReport::UsagePage, TelinkOtaReport::Usage, Attempts, 0,
                                      Attempts, ReopenPauseMs))) {
    case SearchResult::Found:
        return true;
    case SearchResult::NotFound:
        qWarning() << "getDeviceList error ! Telink";
        releaseTransport();
        emit updateError(ListErrorCode, QStringLiteral("getDeviceList error!"));
        return false;
    case SearchResult::OpenFailed:
        qWarning() << "openDevice error !" << m_devicePath;
        releaseTransport();
        emit updateError(OpenErrorCode, QStringLiteral("openDevice error!"));
        return false;
    case SearchResult::Stopped:
        break;
    }
    qWarning() << "Telink update stopped before the device was opened";
    releaseTransport();
    return false;
}

bool FirmwareUpgradeTelink::reportStep(UHid& hid)
{
    QByteArray report;
    if (otaStep == TelinkStartStep) {
        packetIndex = 0;
        otaStep = TelinkDataStep;
        report = TelinkOtaReport::start();
    } else if (otaStep == TelinkDataStep) {
        QByteArray packets;
        for (int placed = 0; placed < TelinkOtaReport::PacketsPerReport; ++placed) {
            // A packet that would begin at or after the end of the image is
            // not sent: the image is through.
            const quint32 begin = quint32(packetIndex) * TelinkOtaPacket::DataBytes;
            if (begin >= imageSize)
                break;
            packets += TelinkOtaPacket::build(packetIndex, imageBuffer.constData() + begin);
            ++packetIndex;
        }
        emitProgress();
        if (packets.isEmpty()) {
            Clock::current().sleepMs(EndPauseMs);
            report = TelinkOtaReport::end(packetIndex);
            otaStep = TelinkDoneStep;
            packetIndex = 0;
        } else {
            report = TelinkOtaReport::data(packets);
        }
    } else {
        return true;
    }
    if (exchange(hid, report))
        return true;
    if (!sendFailed)
        return true;
    qWarning() << "sendCmd error.";
    return false;
}

bool FirmwareUpgradeTelink::exchange(UHid& hid, const QByteArray& report)
{
    lastReply.clear();
    if (hid.write(reinterpret_cast<const unsigned char*>(report.constData()),
                  quint16(report.size()))
        < 0) {
        // A report the device never took cannot be the one it restarts on.
        sendFailed = true;
        return false;
    }
    unsigned char reply[UHid::ReportSize] = {};
    if (!hid.readReport(reply, UHid::ReportSize)) {
        // Once the whole image is out, the device restarts on it without
        // answering the last reports.
        sendFailed = lastProgress != 100;
        return false;
    }
    lastReply = QByteArray(reinterpret_cast<const char*>(reply), TelinkOtaReport::Size);
    return true;
}

void FirmwareUpgradeTelink::emitProgress()
{
    const quint32 progress = qMin<quint32>(quint32(packetIndex) * TelinkProgressScale / imageSize, 100);
    if (progress == lastProgress)
        return;
    lastProgress = progress;
    // The last data and the end report are still to go: 100 comes with the
    // boot code's verdict.
    const int reported = int(qMin<quint32>(progress, 99));
    if (reported == lastReported)
        return;
    lastReported = reported;
    emit emitSendUpdateProgress(reported);
}

void FirmwareUpgradeTelink::releaseTransport()
{
    m_isRunning = false;
    if (auto* hid = static_cast<UHid*>(m_transport))
        hid->closeDevice();
    delete m_transport;
    m_transport = nullptr;
}
