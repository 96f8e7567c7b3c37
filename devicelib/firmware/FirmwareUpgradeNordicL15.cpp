#include "FirmwareUpgradeNordicL15.h"

#include "BaseProtocol.h"
#include "Clock.h"
#include "McubootImage.h"
#include "SerialPortManager.h"
#include "UHid.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QMutexLocker>

namespace {

// The slot a package file is built for, from "slot0"/"slot1" in its name;
// -1 for neither.
int l15SlotOfName(const QString& name)
{
    const QString lower = name.toLower();
    const bool zero = lower.contains(QLatin1String("slot0"));
    const bool one = lower.contains(QLatin1String("slot1"));
    if (zero == one)
        return -1;
    return zero ? 0 : 1;
}

} // namespace

FirmwareUpgradeNordicL15::FirmwareUpgradeNordicL15(const QVariantMap& deviceMap,
                                                   const QString& connectType, QObject* parent)
    : FirmwareUpgrade(deviceMap, connectType, parent)
    , m_serial(std::make_unique<SerialPortManager>())
{
    // The port is opened, read and written on the upgrader's thread; its data
    // reaches the channel there, directly.
    m_serial->moveToThread(this);
    connect(m_serial.get(), &SerialPortManager::dataReceived, m_serial.get(),
            [this](const QByteArray& data) { onSerialData(data); });
    connect(m_serial.get(), &SerialPortManager::errorOccurred, m_serial.get(),
            [this](const QString& error) {
                if (m_ended || !m_busy)
                    return;
                // The boot loader's port went away mid-update (the device
                // left the bus): no answer can come any more.
                qDebug().noquote() << "SMP serial port error:" << error;
                fail(ErrorNoAnswer, QStringLiteral("SearialPort Recive Error Data!"));
            });
}

FirmwareUpgradeNordicL15::~FirmwareUpgradeNordicL15()
{
    m_isRunning = false;
    m_polling = false;
    {
        QMutexLocker lock(&m_outputMutex);
        m_outputState = OutputState::Failed;
        m_outputChanged.wakeAll();
    }
    wait();
    closeDevices();
}

bool FirmwareUpgradeNordicL15::loadPackage()
{
    m_slotImages[0].clear();
    m_slotImages[1].clear();
    const QString folder = m_packagePaths.value(QStringLiteral("binPath"));
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot);
    if (folder.isEmpty() || files.size() != 2) {
        qDebug() << "SMP package: not two files in" << folder;
        return false;
    }
    for (const QString& name : files) {
        const int slot = l15SlotOfName(name);
        if (QFileInfo(name).suffix().toUpper() != QLatin1String("BIN") || slot < 0
            || !m_slotImages[slot].isEmpty()) {
            qDebug() << "SMP package: not one BIN image per slot:" << name;
            m_slotImages[0].clear();
            m_slotImages[1].clear();
            return false;
        }
        QFile file(QDir(folder).filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            qDebug().noquote() << "打开升级文件错误：Error:" << file.errorString();
            m_slotImages[0].clear();
            m_slotImages[1].clear();
            return false;
        }
        const QByteArray image = file.readAll();
        QByteArray hash;
        QString why;
        if (!McubootImage::check(image, &hash, &why)) {
            qDebug().noquote() << "SMP package:" << name << why;
            m_slotImages[0].clear();
            m_slotImages[1].clear();
            return false;
        }
        m_slotImages[slot] = image;
    }
    return true;
}

int FirmwareUpgradeNordicL15::upgradeThroughPort(quint16 vendorId, quint16 productId)
{
    m_portVid = vendorId;
    m_portPid = productId;
    return 1;
}

void FirmwareUpgradeNordicL15::setUpdateMethod(bool bridge)
{
    m_bridge = bridge;
}

void FirmwareUpgradeNordicL15::finish()
{
    // Both threads of the bridge method may end the run; one of them does.
    if (m_ended.exchange(true))
        return;
    m_polling = false;
    m_isRunning = false;
    emit emitSendUpdateProgress(100);
    emit emitUpdateFinished();
}

void FirmwareUpgradeNordicL15::fail(int code, const QString& text)
{
    if (m_ended.exchange(true))
        return;
    m_polling = false;
    m_isRunning = false;
    clearPendingState();
    m_busy = false;
    // After a refused confirm the refusal is the reason, however the reset
    // that follows it ends.
    if (m_mode == Mode::Reset && m_resetFailureCode != 0)
        emit updateError(m_resetFailureCode, m_resetFailureText);
    else
        emit updateError(code, text);
}

void FirmwareUpgradeNordicL15::beginRun()
{
    // Before the thread starts, not in it: the bridge's output side is opened
    // on the dispatch's thread right after the start, and when it fails it ends
    // the run, which a reset in the thread would undo (the run then ended twice).
    m_ended = false;
    // Set per run: a second run on the same upgrader polls again.
    m_polling = true;
    m_busy = false;
    m_mode = Mode::Idle;
    m_resetFailureCode = 0;
    m_reader.clear();
    m_relayLine.clear();
}

void FirmwareUpgradeNordicL15::run()
{
    if (!m_isRunning)
        return;
    if (m_slotImages[0].isEmpty() && m_slotImages[1].isEmpty() && !loadPackage()) {
        fail(ErrorPackage, QStringLiteral("The update package holds no valid slot images."));
        return;
    }
    if (m_bridge)
        runBridge();
    else
        runSerial();
    if (!m_ended)
        fail(ErrorNoAnswer, QStringLiteral("SearialPort Recive Error Data!"));
    closeDevices();
}

void FirmwareUpgradeNordicL15::runSerial()
{
    Clock::current().sleepMs(PortSettleMs);
    qDebug().noquote() << "进入固件升级流程";
    if (!m_serial->findTargetPort(m_portVid, m_portPid)
        && !m_serial->findTargetPort(quint16(m_vid), FallbackProductId)) {
        fail(ErrorNoPort, QStringLiteral("Open Bootloader SearialPort Fail!"));
        return;
    }
    m_imageList.clear();
    readImageState(&m_imageList);
    waitForResponses();
    m_serial->closePort();
}

void FirmwareUpgradeNordicL15::waitForResponses()
{
    while (!m_ended && m_isRunning) {
        if (m_bridge) {
            pollRelay();
        } else if (!m_serial->waitForData(SerialSliceMs)) {
            // Nothing in this slice; a closed port has reported its error.
            if (!m_serial->isOpen())
                fail(ErrorNoAnswer, QStringLiteral("SearialPort Recive Error Data!"));
        }
        checkDeadline();
    }
}

bool FirmwareUpgradeNordicL15::openBridgeCollection(int usage, int searches, int pauseMs,
                                                    const char* searchLog)
{
    if (findInterface(usageSearch(m_inputHid.get(), BridgeUsagePage, quint16(usage), searches, pauseMs))
        == SearchResult::Found)
        return true;
    qDebug().noquote() << searchLog;
    fail(ErrorNotFound, QStringLiteral("getDeviceList error!"));
    return false;
}

void FirmwareUpgradeNordicL15::runBridge()
{
    m_inputHid = std::make_unique<UHid>(nullptr, &m_readLock, nullptr);
    m_transport = m_inputHid.get();
    if (!openBridgeCollection(CommandUsage, CommandSearches, CommandSearchPauseMs,
                              "getDeviceList error 2001 !"))
        return;
    if (!m_inputHid->openDevicePath(m_devicePath)) {
        // Logged, nothing sent on the closed handle, and the run goes on: a
        // later search finds the boot loader when the device took it by
        // another way, and an error here would end a run that can still
        // succeed (every error stops the run).
        qDebug().noquote() << "获取沁恒升级设备失败!";
    } else {
        m_commandProtocol =
            std::make_unique<BaseProtocol>(m_inputHid.get(), m_deviceMap, nullptr, nullptr, nullptr);
        m_protocol = m_commandProtocol.get();
        m_commandProtocol->inFirmwareUpgrade(1);
        m_protocol = nullptr;
        m_commandProtocol.reset();
        m_inputHid->closeDevice();
    }
    Clock::current().sleepMs(BootLoaderSettleMs);
    if (!openBridgeCollection(InputUsage, BridgeAttempts, 0, "getDeviceList error 2002!"))
        return;
    bool opened = false;
    for (int attempt = 1; attempt <= BridgeAttempts && !opened; ++attempt) {
        opened = m_inputHid->openDevicePath(m_devicePath);
        if (!opened)
            Clock::current().sleepMs(OpenPauseMs);
    }
    if (!opened) {
        qDebug().noquote() << "openDevice error !";
        fail(ErrorOpen, QStringLiteral("openDevice error!"));
        return;
    }
    // The first request waits for the output collection, which startTransfer
    // opens on the dispatch's thread: an answer sent before the input
    // collection was open would be lost.
    {
        QMutexLocker lock(&m_outputMutex);
        while (m_outputState == OutputState::Pending && m_isRunning)
            m_outputChanged.wait(&m_outputMutex, 100);
        if (m_outputState != OutputState::Open)
            return;
    }
    m_imageList.clear();
    readImageState(&m_imageList);
    waitForResponses();
}

void FirmwareUpgradeNordicL15::startTransfer()
{
    {
        QMutexLocker lock(&m_outputMutex);
        m_outputState = OutputState::Pending;
    }
    OutputState result = OutputState::Failed;
    auto outputHid = std::make_unique<UHid>(nullptr, &m_writeLock, nullptr);
    InterfaceSearch search =
        usageSearch(outputHid.get(), BridgeUsagePage, OutputUsage, BridgeAttempts, 0, BridgeAttempts, OpenPauseMs);
    // The input collection's path stays the device's.
    search.recordsInterface = false;
    switch (findInterface(search)) {
    case SearchResult::Found:
        Clock::current().sleepMs(OutputSettleMs);
        result = OutputState::Open;
        break;
    case SearchResult::NotFound:
        qDebug().noquote() << "getDeviceList error 2003 !";
        fail(ErrorNotFound, QStringLiteral("getDeviceList error!"));
        break;
    case SearchResult::OpenFailed:
        qDebug().noquote() << "openDevice error !";
        fail(ErrorOpen, QStringLiteral("openDevice error!"));
        break;
    case SearchResult::Stopped:
        break;
    }
    QMutexLocker lock(&m_outputMutex);
    if (result == OutputState::Open)
        m_outputHid = std::move(outputHid);
    m_outputState = result;
    m_outputChanged.wakeAll();
}

void FirmwareUpgradeNordicL15::closeDevices()
{
    if (m_inputHid)
        m_inputHid->closeDeviceAndExit();
    QMutexLocker lock(&m_outputMutex);
    if (m_outputHid)
        m_outputHid->closeDeviceAndExit();
    m_outputHid.reset();
    m_outputState = OutputState::Pending;
    m_transport = nullptr;
    m_protocol = nullptr;
    m_inputHid.reset();
}
