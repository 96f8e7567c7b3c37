#include "FirmwareUpgradeNordic52.h"

#include "Clock.h"
#include "SerialPortManager.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// The whole content of a file of the package folder; empty when unreadable.
QByteArray nordic52FileContent(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

} // namespace

FirmwareUpgradeNordic52::FirmwareUpgradeNordic52(const QVariantMap& deviceMap,
                                                 const QString& connectType, QObject* parent)
    : FirmwareUpgrade(deviceMap, connectType, parent)
{
}

FirmwareUpgradeNordic52::~FirmwareUpgradeNordic52()
{
    m_isRunning = false;
    wait();
}

bool FirmwareUpgradeNordic52::loadPackage()
{
    return loadUpdateFiles(m_packagePaths.value(QStringLiteral("binPath")));
}

bool FirmwareUpgradeNordic52::loadUpdateFiles(const QString& folder)
{
    binData.clear();
    initPacket.clear();
    encodedInitPacket.clear();
    initPacketCrc = 0;
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists()) {
        qDebug().noquote() << "nRF52 package folder missing:" << folder;
        return false;
    }
    const QStringList files = dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    if (files.size() != 2) {
        qDebug().noquote() << "nRF52 package needs a BIN and a DAT file, found" << files;
        return false;
    }
    QByteArray image;
    QByteArray packet;
    for (const QString& name : files) {
        const QString suffix = QFileInfo(name).suffix().toUpper();
        QByteArray* target = suffix == QLatin1String("BIN")   ? &image
                             : suffix == QLatin1String("DAT") ? &packet
                                                              : nullptr;
        if (!target || !target->isEmpty()) {
            qDebug().noquote() << "nRF52 package file not taken:" << name;
            return false;
        }
        *target = nordic52FileContent(dir.filePath(name));
        if (target->isEmpty()) {
            qDebug().noquote() << "文件路径不对或者文件不存在" << dir.filePath(name);
            return false;
        }
    }
    if (image.isEmpty() || packet.isEmpty())
        return false;
    binData = image;
    initPacket = packet;
    encodedInitPacket = slipEncode(initPacket);
    initPacketCrc = calculateCrc32(initPacket, 0);
    qDebug() << "crcValue" << initPacketCrc;
    return true;
}

int FirmwareUpgradeNordic52::upgradeThroughPort(quint16 vendorId, quint16 productId)
{
    return upgradeThroughPorts(vendorId, productId, 0);
}

int FirmwareUpgradeNordic52::upgradeThroughPorts(quint16 vendorId, quint16 productId,
                                                 quint16 fallbackProductId)
{
    m_portVendorId = vendorId;
    m_portProductId = productId;
    m_portFallbackProductId = fallbackProductId;
    return 1;
}

void FirmwareUpgradeNordic52::run()
{
    if (!m_isRunning)
        return;
    m_portFailed = false;
    m_executeRefused = false;
    m_portError.clear();
    if (binData.isEmpty() || initPacket.isEmpty()) {
        fail(NoPackageCode, QStringLiteral("Open Update Bin File Fail!"));
        return;
    }
    // The device restarts into its boot loader, whose port then appears.
    Clock::current().sleepMs(BootLoaderStartMs);
    qDebug().noquote() << "进入固件升级流程";

    // The channel belongs to this thread: its port's events and the waits of
    // its requests run here. It is opened per run and closed at its end: an
    // open port would hold the tty of a boot loader that restarts.
    SerialPortManager port;
    bool found = m_portVendorId != 0 && port.findTargetPort(m_portVendorId, m_portProductId);
    if (!found && m_portVendorId != 0 && m_portFallbackProductId != 0)
        found = port.findTargetPort(m_portVendorId, m_portFallbackProductId);
    if (!found) {
        fail(NoPortCode, QStringLiteral("Open Bootloader SearialPort Fail!"));
        return;
    }
    serialPort = &port;
    connect(&port, &SerialPortManager::dataReceived, &port,
            [this](const QByteArray& data) { onSerialDataReceived(data); });
    connect(&port, &SerialPortManager::errorOccurred, &port,
            [this](const QString& text) { onSerialError(text); });
    const bool completed = runSerialDfu();
    serialPort = nullptr;
    if (completed) {
        m_isRunning = false;
        emit emitUpdateFinished();
    }
}

bool FirmwareUpgradeNordic52::runSerialDfu()
{
    return sendInitPacket() && sendFirmwareImage();
}

bool FirmwareUpgradeNordic52::sendInitPacket()
{
    setReceiptNotification(0);
    requestMtu();
    if (!stillRunning())
        return false;
    // A chunk needs at least one byte, escaped, with its opcode and END.
    if (mtu < MinimumMtu)
        return fail(UnusableSizesCode,
                    QStringLiteral("The boot loader reported an MTU of %1 bytes.").arg(mtu));
    objectType = CommandObject;
    selectObject(CommandObject);
    if (!stillRunning())
        return false;
    if (commandObjectMaxSize == 0)
        return fail(UnusableSizesCode,
                    QStringLiteral("The boot loader takes no command object."));
    createObject(CommandObject, quint32(initPacket.size()));
    if (!stillRunning())
        return false;
    writeInitPacket();
    if (!stillRunning())
        return false;
    emit emitSendUpdateProgress(1);
    crcValue = initPacketCrc;
    if (!verifyObjectChecksum())
        return false;
    executeObject();
    return stillRunning();
}

bool FirmwareUpgradeNordic52::sendFirmwareImage()
{
    const quint32 total = quint32(binData.size());
    // A chunk whose every byte is escaped, with its opcode and END, fits the MTU.
    const quint16 chunkSize = quint16((int(mtu) - 1) / 2 - 1);
    objectType = DataObject;
    selectObject(DataObject);
    if (!stillRunning())
        return false;
    if (dataObjectMaxSize == 0)
        return fail(UnusableSizesCode, QStringLiteral("The boot loader takes no data object."));
    createObject(DataObject, std::min<quint32>(dataObjectMaxSize, total));
    if (!stillRunning())
        return false;

    quint32 offset = 0;
    quint32 runningCrc = 0;
    while (offset != total) {
        const quint32 maxSize = dataObjectMaxSize;
        if (maxSize == 0)
            return fail(UnusableSizesCode, QStringLiteral("The boot loader takes no data object."));
        // An object that would reach past the image is its tail.
        const bool tail = offset + maxSize > total;
        const quint32 length = tail ? total - offset : maxSize;
        const QByteArray object = binData.mid(int(offset), int(length));
        crcValue = calculateCrc32(object, runningCrc);
        runningCrc = crcValue;
        qDebug() << "crcValue" << crcValue;

        int lastChunk = 0;
        for (int sent = 0; sent < object.size(); sent += chunkSize) {
            const QByteArray chunk = object.mid(sent, chunkSize);
            writeChunk(chunk);
            lastChunk = chunk.size();
            if (!stillRunning())
                return false;
        }
        if (tail && lastChunk < chunkSize) {
            // The boot loader writes the short last chunk to flash before it is
            // asked for the checksum.
            Clock::current().sleepMs(LastChunkPauseMs);
        }
        const quint32 done = offset + length;
        const float percent = float(done) * 100.0f;
        // 100 comes with the boot loader's answer to the last Execute.
        emit emitSendUpdateProgress(qMin(99, int(double(percent) / double(total))));

        if (!verifyObjectChecksum())
            return false;
        if (done == total) {
            // The boot loader activates the image on this Execute and leaves:
            // its port may fail right after the answer, which alone counts.
            if (executeObject()) {
                emit emitSendUpdateProgress(100);
                return true;
            }
            if (!stillRunning())
                return false;
            return fail(PortErrorCode, QStringLiteral("The boot loader did not answer Execute."));
        }
        executeObject();
        if (!stillRunning())
            return false;
        createObject(DataObject, std::min<quint32>(dataObjectMaxSize, total - done));
        if (!stillRunning())
            return false;
        offset = done;
    }
    return true;
}

bool FirmwareUpgradeNordic52::stillRunning()
{
    if (m_portFailed)
        return fail(PortErrorCode, m_portError);
    if (m_executeRefused)
        return fail(ChecksumFailedCode, QStringLiteral("update return error!"));
    // Stopped from outside (the device let go of the upgrader): nobody waits
    // for a report.
    return m_isRunning;
}

bool FirmwareUpgradeNordic52::fail(int code, const QString& text)
{
    qDebug().noquote() << "nRF52 update failed:" << code << text;
    m_isRunning = false;
    emit updateError(code, text);
    return false;
}

void FirmwareUpgradeNordic52::onSerialError(const QString& text)
{
    if (m_portFailed)
        return;
    m_portFailed = true;
    m_portError = text;
}
