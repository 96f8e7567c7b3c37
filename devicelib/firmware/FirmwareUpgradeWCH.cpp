#include "FirmwareUpgradeWCH.h"

#include "BaseProtocol.h"
#include "Clock.h"
#include "UHid.h"
#include "WchFirmwareImage.h"
#include "WchIapExchange.h"
#include "WchUpgradeError.h"

#include <QDebug>
#include <QMutexLocker>

#include <cstring>

FirmwareUpgradeWCH::FirmwareUpgradeWCH(const QVariantMap& deviceMap, const QString& connectType,
                                       QObject* parent)
    : FirmwareUpgrade(deviceMap, connectType, parent)
    , m_connectType(connectType)
{
    // The command layer made in the run reads the connection type from the map.
    m_deviceMap.insert(QStringLiteral("ConnectType"), connectType);
}

FirmwareUpgradeWCH::~FirmwareUpgradeWCH()
{
    m_isRunning = false;
    wait();
    releaseTransport();
}

bool FirmwareUpgradeWCH::loadPackage()
{
    m_loadedImage = WchFirmwareImage::readFolder(m_packagePaths.value(QStringLiteral("binPath")),
                                                 WchFirmwareImage::Formats::BinOnly, MaxImageBytes);
    return !m_loadedImage.isEmpty();
}

void FirmwareUpgradeWCH::run()
{
    if (!m_isRunning)
        return;
    // The image loaded for this run; a later run loads its own.
    const QByteArray image = m_loadedImage;
    m_loadedImage.clear();
    m_lastReply.clear();

    int code = WchUpgradeError::InvalidImage;
    if (!image.isEmpty()) {
        m_hid = std::make_unique<UHid>(nullptr, &m_lock, nullptr);
        m_transport = m_hid.get();
        m_commands = std::make_unique<BaseProtocol>(m_hid.get(), m_deviceMap, nullptr, nullptr,
                                                    nullptr);
        m_protocol = m_commands.get();
        code = reachBootLoader();
        if (code == 0)
            code = transferImage(image);
    }
    releaseTransport();
    m_isRunning = false;
    if (code == 0)
        emit emitUpdateFinished();
    else
        emit updateError(code, WchUpgradeError::text(code));
}

bool FirmwareUpgradeWCH::findNormalDevice()
{
    return findInterface(usageSearch(m_hid.get(), NormalUsagePage, NormalUsage, SearchAttempts, NormalSearchPauseMs))
        == SearchResult::Found;
}

int FirmwareUpgradeWCH::reachBootLoader()
{
    // Ids of 0 would match any vendor's interface, which would then take the
    // firmware.
    if (m_vid == 0 || m_pid == 0)
        return WchUpgradeError::NotFound;
    if (findNormalDevice()) {
        if (!m_hid->openDevicePath(m_devicePath)) {
            qDebug().noquote() << QString::fromUtf8("获取沁恒升级设备失败!");
            return WchUpgradeError::NormalOpenFailed;
        }
        // The device leaves the bus for its boot loader and gives no answer.
        if (!m_commands->inFirmwareUpgrade(0))
            qDebug().noquote() << "WCH enter-boot-loader command not sent";
        Clock::current().sleepMs(EnterPauseMs);
    } else if (!m_isRunning) {
        // The device object stopped the run while it searched.
        return WchUpgradeError::NotFound;
    } else {
        // A device that a failed run left in its boot loader no longer shows
        // in normal mode: the boot-loader search finds it.
        qDebug().noquote() << "WCH device not in normal mode; looking for its boot loader";
    }
    return openBootLoader();
}

// After a failed open the boot loader is searched again, not the normal
// mode: the part is already in its boot loader, where a normal-mode search
// cannot find it.
int FirmwareUpgradeWCH::openBootLoader()
{
    // The boot loader by the device's vendor id or by the chip maker's.
    InterfaceSearch search(SearchAttempts, BootLoaderSearchPauseMs, OpenAttempts, OpenRetryPauseMs);
    search.hid = m_hid.get();
    search.list = [this] {
        return m_hid->getDeviceListWithFallback(quint16(m_vid), BootLoaderPid, WchVid, WchBootLoaderPid,
                                                BootLoaderUsagePage, BootLoaderUsage);
    };
    switch (findInterface(search)) {
    case SearchResult::Found:
        Clock::current().sleepMs(OpenSettleMs);
        return 0;
    case SearchResult::OpenFailed:
        qDebug() << "openDevice error !";
        return WchUpgradeError::OpenFailed;
    case SearchResult::NotFound:
    case SearchResult::Stopped:
        break;
    }
    qDebug() << "getDeviceList error ! WCH2";
    return WchUpgradeError::NotFound;
}

QByteArray FirmwareUpgradeWCH::command(quint8 code, int length, quint16 address,
                                       const QByteArray& data)
{
    QByteArray buffer(CommandBufferSize, '\0');
    buffer[CommandByte] = char(code);
    buffer[LengthByte] = char(length);
    buffer[AddressByte] = char(address & 0xFF);
    buffer[AddressByte + 1] = char(address >> 8);
    buffer.replace(DataByte, data.size(), data);
    return buffer;
}

int FirmwareUpgradeWCH::transact(const QByteArray& buffer)
{
    const int failure = WchIapExchange::exchange(*m_hid, m_lock, *this, buffer.left(ReportBytes),
                                                 ReplyGapUs, &m_lastReply);
    if (failure != 0)
        return failure;
    // The boot loader answers with the command it carried out and its status;
    // anything else (status "not done", or the answer to another command)
    // means the chip does not hold what was sent, and the end command would
    // start a broken image.
    const quint8 sent = quint8(buffer.at(CommandByte));
    if (m_lastReply.size() <= ReplyStatusByte || quint8(m_lastReply.at(ReplyCommandByte)) != sent
        || quint8(m_lastReply.at(ReplyStatusByte)) != StatusDone) {
        qDebug().noquote() << "WCH boot loader answered" << m_lastReply.left(2).toHex(' ')
                           << "to command" << QByteArray(1, char(sent)).toHex();
        return WchUpgradeError::ReplyFailed;
    }
    return 0;
}

int FirmwareUpgradeWCH::walk(const QByteArray& image, quint8 code, double progressBase)
{
    const int size = image.size();
    for (int offset = 0; offset < size;) {
        const int n = std::min(ChunkBytes, size - offset);
        const int failure = transact(command(code, n, quint16(offset), image.mid(offset, n)));
        if (failure != 0)
            return failure;
        offset += n;
        // 100 is the end command's: the part takes the image only when it
        // restarts on it.
        emit emitSendUpdateProgress(
            std::min(99, int(double(offset) * 100.0 / size * 0.5 + progressBase)));
    }
    return 0;
}

int FirmwareUpgradeWCH::transferImage(const QByteArray& image)
{
    int failure = transact(command(CmdErase, 2));
    if (failure == 0)
        failure = walk(image, CmdProgram, 0);
    if (failure == 0)
        failure = walk(image, CmdVerify, 50);
    if (failure != 0)
        return failure;
    // The end command is not answered: the chip leaves its boot loader.
    const QByteArray end = command(CmdEnd, 2);
    {
        QMutexLocker lock(&m_lock);
        if (m_hid->writeRaw(reinterpret_cast<const unsigned char*>(end.constData()), ReportBytes)
            != 0)
            return WchUpgradeError::ResetFailed;
    }
    emit emitSendUpdateProgress(100);
    return 0;
}

void FirmwareUpgradeWCH::releaseTransport()
{
    if (m_hid)
        m_hid->closeDeviceAndExit();
    m_commands.reset();
    m_protocol = nullptr;
    m_hid.reset();
    m_transport = nullptr;
}
