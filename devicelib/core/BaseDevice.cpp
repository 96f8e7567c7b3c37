/*
 * Runs the session of one device: it describes the model from the device table, pairs a transport
 * (Passage) with a BaseProtocol that exchanges commands over it, and takes both down again. A USB
 * transport works on a thread of its own, while the Bluetooth LE one stays on the caller's;
 * m_thread marks an open session in both cases. Transport, protocol and device share one reply
 * condition, mutex and waiting flag for USB. Open results arrive as signals. A close asked for
 * inside a running exchange is remembered and carried out from the event loop once that exchange
 * has ended.
 */
#include "BaseDevice.h"

#include "BaseDevicePrivate.h"
#include "BaseProtocol.h"
#include "BleDevice.h"
#include "DeviceInfoManager.h"
#include "Passage.h"
#include "UHid.h"

#include <QDebug>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QThread>
#include <QWaitCondition>

#include <algorithm>
#include <cstring>
#include <utility>

using namespace BaseDevicePrivate;

namespace {

// Configuration records.
constexpr quint32 ConfigBlockBase = 0x10002000;
constexpr quint32 ConfigBlockStep = 0x1000;

} // namespace

// ---------------------------------------------------------------------------
// Construction, opening and closing

BaseDevice::BaseDevice(QString deviceName, QString connectType, QObject* parent)
    : QObject(parent)
    , m_replyCondition(std::make_unique<QWaitCondition>())
    , m_replyMutex(std::make_unique<QMutex>())
    , m_waitingForReply(std::make_unique<bool>(false))
    , m_deviceName(deviceName)
    , m_connectType(connectType)
{
    // Blocks are numbered through all rows without gaps, ConfigBlockStep apart: row 0, block 0 is
    // at 0x10002000, row 0, block 1 at 0x10003000, and row 1 goes on right after the last block of
    // row 0.
    for (int row = 0; row < ConfigRows; ++row) {
        for (int block = 0; block < BlocksPerConfig; ++block)
            m_configBlockAddr[row][block] =
                ConfigBlockBase + ConfigBlockStep * quint32(BlocksPerConfig * row + block);
    }
    // Until something else selects another configuration, the current block addresses are those of
    // row 0.
    std::copy(std::begin(m_configBlockAddr[0]), std::end(m_configBlockAddr[0]),
              std::begin(m_curBlockAddr));

    const DeviceInfoManager::Table table = DeviceInfoManager::getDeviceInfoTable(0);
    // The lookup takes the full name, with the suffix that is cut off for DeviceName below.
    const DeviceModelRecord record = table.value(deviceName);
    m_vid = record.vendorId;
    m_pid = record.productId;
    m_wirelessPid = record.wirelessProductId;
    m_deviceType = record.deviceType;
    m_iface = record.interfaceNumber;
    m_usage = record.usage;
    m_usageReport = record.usageReport;
    m_chipType = record.chipType;
    m_wirelessIface = record.wirelessInterfaceNumber;
    m_wirelessUsage = record.wirelessUsage;
    m_wirelessUsageReport = record.wirelessUsageReport;
    m_wirelessChipType = record.wirelessChipType;

    // Everything from the first underscore on is dropped, so "ABC_V2_X" becomes "ABC"; a name
    // without an underscore stays whole.
    QString shortName = deviceName;
    shortName.remove(QRegularExpression(QStringLiteral("_.*")));
    // This map is handed to the protocol and to the Bluetooth LE transport when they are created,
    // so it has to be complete before the first open.
    m_deviceInfo.insert(QStringLiteral("DeviceName"), shortName);
    m_deviceInfo.insert(QStringLiteral("DeviceRealName"), deviceName);
    m_deviceInfo.insert(QStringLiteral("Vid"), m_vid);
    m_deviceInfo.insert(QStringLiteral("Pid"), m_pid);
    m_deviceInfo.insert(QStringLiteral("WirelessPid"), m_wirelessPid);
    m_deviceInfo.insert(QStringLiteral("DeviceType"), m_deviceType);
    m_deviceInfo.insert(QStringLiteral("ConnectType"), connectType);
    m_deviceInfo.insert(QStringLiteral("ChipType"), m_chipType);
    m_deviceInfo.insert(QStringLiteral("Iface"), m_iface);
    m_deviceInfo.insert(QStringLiteral("Usage"), m_usage);
    m_deviceInfo.insert(QStringLiteral("UsageReport"), m_usageReport);
    m_deviceInfo.insert(QStringLiteral("WirelessIface"), m_wirelessIface);
    m_deviceInfo.insert(QStringLiteral("WirelessUsage"), m_wirelessUsage);
    m_deviceInfo.insert(QStringLiteral("WirelessUsageReport"), m_wirelessUsageReport);
    m_deviceInfo.insert(QStringLiteral("WirelessChipType"), m_wirelessChipType);

    // Reverse tables, from a code to its position in the code array. The loops take sizeof as the
    // element count, which holds only while the arrays have one-byte elements.
    for (int i = 0; i < int(sizeof m_modifierCodes); ++i)
        m_modifierIndex.insert(m_modifierCodes[i], i);
    for (int i = 0; i < int(sizeof m_mouseButtonCodes); ++i)
        m_mouseButtonIndex.insert(m_mouseButtonCodes[i], i);
    for (int i = 0; i < int(sizeof m_returnRateCodes); ++i)
        m_returnRateIndex.insert(m_returnRateCodes[i], i);
    for (int i = 0; i < int(sizeof m_bitCodes); ++i)
        m_bitCodeIndex.insert(m_bitCodes[i], i);
}

BaseDevice::~BaseDevice()
{
    // Closes directly instead of through closeDevice(): a close put off to the event loop would
    // never be delivered to an object that is being destroyed.
    if (m_thread)
        closeNow();
    releaseUpgrader();
    // Nobody may stay blocked on a condition that is about to go away.
    QMutexLocker lock(m_replyMutex.get());
    // Woken with the mutex held; the locker releases it at the end of this body, before the
    // members it refers to are destroyed.
    m_replyCondition->wakeAll();
}

// Needs m_passage to be set, since the protocol receives that pointer at construction. The
// protocol itself is not moved to the worker thread, and closeNow() deletes it together with the
// transport.
void BaseDevice::createProtocol()
{
    m_protocol = new BaseProtocol(m_passage, m_deviceInfo, m_replyCondition.get(),
                                  m_replyMutex.get(), m_waitingForReply.get());
    // Queued, so listeners hear of a failure from the event loop and not in the middle of the
    // exchange that failed.
    connect(m_protocol, &BaseProtocol::emitFailNumber, this, &BaseDevice::emitFailNumber,
            Qt::QueuedConnection);
    // Runs on the thread of the transfer; the close itself waits for this
    // object's event loop, where no exchange of this thread is on the stack.
    connect(
        m_protocol, &BaseProtocol::transferFinished, this,
        [this] {
            // Reads just the two flags, as the handler may be on another thread; the task list is
            // left to finishPendingClose() on this object's thread.
            if (m_closePending || m_afterExchangePending)
                QMetaObject::invokeMethod(this, [this] { finishPendingClose(); },
                                          Qt::QueuedConnection);
        },
        Qt::DirectConnection);
}

// Returns true when no session is left. closeDevice() either closes at once, which clears
// m_closePending, or puts the close off, and then a new open must not replace objects that the
// running exchange still uses.
bool BaseDevice::closeBeforeOpen()
{
    if (m_thread)
        closeDevice();
    if (!m_closePending)
        return true;
    qDebug().noquote() << "openDevice: the device is still closing after its running exchange";
    return false;
}

// Leaves the worker thread created but not started, so that the caller can make its connections
// before the transport can emit anything from there.
bool BaseDevice::prepareUsbOpen()
{
    if (!closeBeforeOpen())
        return false;
    m_transportLost = false;
    m_thread = new QThread;
    if (!m_passage) {
        m_passage = new UHid(m_replyCondition.get(), m_replyMutex.get(), m_waitingForReply.get());
        createProtocol();
    }
    // An object can be moved only from the thread it lives in, so this happens here, before the
    // worker thread takes over.
    m_passage->moveToThread(m_thread);
    return true;
}

// Returns true on every path, a refused open included; the outcome is told by
// emitOpenDeviceSucceed or emitOpenDeviceFail.
bool BaseDevice::openDevice(QString path, QString reportPath, QString address,
                            QString connectType)
{
    if (connectType == QLatin1String("ble")) {
        // The Bluetooth LE transport stays on this thread and connects inside a
        // local event loop of its own; the thread object is never started.
        if (!closeBeforeOpen()) {
            // Queued, so the failure signal comes after this call has returned, as it does for an
            // open that fails later.
            QMetaObject::invokeMethod(this, [this] { deviceOpenFailSlot(); },
                                      Qt::QueuedConnection);
            return true;
        }
        // Serves as the mark of an open session for closeDevice() and closeBeforeOpen(); quit()
        // and wait() return at once on a thread that never ran.
        m_thread = new QThread;
        if (!m_passage) {
            m_passage = new BleDevice(m_deviceInfo);
            createProtocol();
        }
        connect(this, &BaseDevice::emitLinkMACAddress, m_passage, &Passage::linkMACAddress,
                Qt::QueuedConnection);
        connect(m_passage, &Passage::emitOpenSucceed, this, [this] { deviceOpenSucceedSlot(); },
                Qt::QueuedConnection);
        connect(m_passage, &Passage::emitOpenFail, this, [this] { deviceOpenFailSlot(); },
                Qt::QueuedConnection);
        // Direct, so a report is handled within the transport's emit, without waiting for this
        // thread to return to its event loop.
        connect(m_passage, &Passage::emitRecvCmd, this,
                [this](QByteArray report) { RecvSlot(report); }, Qt::DirectConnection);
        connect(m_passage, &Passage::batteryValueChanged, this,
                [this](int value) { bleBatteryValueChanged(value); }, Qt::DirectConnection);
        emit emitLinkMACAddress(address, m_deviceName);
        return true;
    }

    if (!prepareUsbOpen()) {
        QMetaObject::invokeMethod(this, [this] { deviceOpenFailSlot(); }, Qt::QueuedConnection);
        return true;
    }
    // These connections end when closeNow() deletes the transport, so opening again does not
    // deliver a signal twice.
    connect(this, &BaseDevice::emitOpenDevice, m_passage, &Passage::openDevice,
            Qt::QueuedConnection);
    // A loss the transport reported before it opened again is over.
    connect(m_passage, &Passage::emitOpenSucceed, this,
            [this] {
                m_transportLost = false;
                deviceOpenSucceedSlot();
            },
            Qt::QueuedConnection);
    connect(m_passage, &Passage::emitOpenFail, this, [this] { deviceOpenFailSlot(); },
            Qt::QueuedConnection);
    // With no connection type given, a loss emitted on the worker thread is queued to this
    // object's thread, where m_transportLost is set before listeners are told.
    connect(m_passage, &Passage::emitDisconnect, this,
            [this](QString disconnectedPath) {
                m_transportLost = true;
                deviceDisconnectSlot(disconnectedPath);
            });
    connect(this, &BaseDevice::emitlistenDevice, m_passage, &Passage::listenDevice,
            Qt::QueuedConnection);
    connect(m_passage, &Passage::emitRecvCmd, this,
            [this](QByteArray report) { RecvSlot(report); }, Qt::QueuedConnection);
    m_thread->start();
    // The request is queued to the transport's thread and handled once its event loop runs; this
    // call does not wait for it.
    emit emitOpenDevice(path, reportPath);
    return true;
}

// Same course as the USB branch of openDevice(), with the device chosen by ids and serials instead
// of paths; here too the return value is true on every path.
bool BaseDevice::openReportDeviceBySerial(int vid, int pid, QString serial, QString reportSerial)
{
    if (!prepareUsbOpen()) {
        QMetaObject::invokeMethod(this, [this] { deviceOpenFailSlot(); }, Qt::QueuedConnection);
        return true;
    }
    connect(this, &BaseDevice::emitOpenReportDeviceBySerial, m_passage,
            &Passage::openReportDeviceBySerial, Qt::QueuedConnection);
    // A loss the transport reported before it opened again is over.
    connect(m_passage, &Passage::emitOpenSucceed, this,
            [this] {
                m_transportLost = false;
                deviceOpenSucceedSlot();
            },
            Qt::QueuedConnection);
    connect(m_passage, &Passage::emitOpenFail, this, [this] { deviceOpenFailSlot(); },
            Qt::QueuedConnection);
    connect(m_passage, &Passage::emitDisconnect, this,
            [this](QString disconnectedPath) {
                m_transportLost = true;
                deviceDisconnectSlot(disconnectedPath);
            });
    connect(this, &BaseDevice::emitlistenDevice, m_passage, &Passage::listenDevice,
            Qt::QueuedConnection);
    connect(m_passage, &Passage::emitRecvCmd, this,
            [this](QByteArray report) { RecvSlot(report); }, Qt::QueuedConnection);
    m_thread->start();
    emit emitOpenReportDeviceBySerial(vid, pid, serial, reportSerial);
    return true;
}

bool BaseDevice::openDeviceBySerial(int vid, int pid, QString serial)
{
    // Opened this way the device reports neither success nor failure and starts
    // no listen loop; its command exchanges do not need one.
    if (!prepareUsbOpen())
        return true;
    connect(this, &BaseDevice::emitOpenDeviceBySerial, m_passage, &Passage::openDeviceBySerial,
            Qt::QueuedConnection);
    // No success handler clears m_transportLost here; prepareUsbOpen() has reset it before the
    // open.
    connect(m_passage, &Passage::emitDisconnect, this,
            [this](QString disconnectedPath) {
                m_transportLost = true;
                deviceDisconnectSlot(disconnectedPath);
            });
    connect(m_passage, &Passage::emitRecvCmd, this,
            [this](QByteArray report) { RecvSlot(report); }, Qt::QueuedConnection);
    m_thread->start();
    emit emitOpenDeviceBySerial(vid, pid, serial);
    return true;
}

// True means that the close is done or has been put off, so the transport may still exist
// afterwards. Closing a device that is not open does nothing.
bool BaseDevice::closeDevice()
{
    if (!m_thread)
        return true;
    if (inExchangeOnCurrentThread()) {
        // Reached from the events that an exchange of this device processes
        // while it waits on this thread: the exchange still runs in the protocol
        // object and the transport, so they stay until it is over.
        if (!m_closePending.exchange(true))
            qDebug().noquote() << "closeDevice: put off until the running exchange ends";
        return true;
    }
    closeNow();
    return true;
}

// Tells only of an exchange on the calling thread. One on another thread does not put a close off;
// closeNow() waits for it instead.
bool BaseDevice::inExchangeOnCurrentThread() const
{
    return m_protocol && m_protocol->inTransferOnCurrentThread();
}

// Runs the task at once when no exchange is on this thread's stack, without looking at the
// context. Otherwise the task waits for finishPendingClose(), which drops it if its context is
// null by then.
void BaseDevice::afterExchange(QObject* context, std::function<void()> task)
{
    if (!inExchangeOnCurrentThread()) {
        task();
        return;
    }
    m_afterExchange.append(ExchangeTask{context, std::move(task)});
    m_afterExchangePending = true;
}

// May be queued several times for one close, since each finished transfer asks while a flag is
// set; the first call that gets through clears the flags and later ones return here.
void BaseDevice::finishPendingClose()
{
    if (!m_closePending && !m_afterExchangePending)
        return;
    // Still inside an exchange (a later one of the same operation): the end of
    // that one asks again.
    if (inExchangeOnCurrentThread())
        return;
    if (m_closePending)
        closeNow();
    // Last: a task may delete this object.
    const QList<ExchangeTask> tasks = std::exchange(m_afterExchange, {});
    m_afterExchangePending = false;
    // The loop works on a local list and reads no member, so a task may delete this object, and
    // tasks added meanwhile go into a fresh list.
    for (const ExchangeTask& waiting : tasks) {
        if (waiting.context)
            waiting.task();
    }
}

// The order matters: leave special modes while the protocol and transport still work, stop the
// worker thread, wait for a command of another thread, and only then delete. It blocks until the
// thread has ended, so it must not run on that thread.
void BaseDevice::closeNow()
{
    m_closePending = false;
    if (!m_thread)
        return;
    if (m_protocol) {
        // A keyboard left in demonstration or calibration mode would stay there
        // after the program has let go of it.
        if (m_inDemoMode)
            m_protocol->exitDemoMode();
        if (m_inCalibration)
            m_protocol->exitReleaseCalib();
    }
    // quit() ends only the thread's event loop, not a call still running in it, and wait() has no
    // time limit; the flag therefore has to be lowered first.
    if (m_passage)
        m_passage->running = false;
    m_thread->quit();
    m_thread->wait();
    if (m_protocol) {
        // A command that another thread is running ends before its protocol
        // object goes away.
        QMutexLocker lock(m_protocol->exchangeMutex());
    }
    delete m_thread;
    m_thread = nullptr;
    // The transport belongs to the worker thread, so it may be deleted from here only now that
    // this thread has finished.
    delete m_passage;
    m_passage = nullptr;
    delete m_protocol;
    m_protocol = nullptr;
}

void BaseDevice::deviceOpenSucceedSlot()
{
    // The listen request is sent before success is announced, so it is queued ahead of whatever
    // the listeners of that signal ask of the transport. The Bluetooth LE branch does not connect
    // this signal.
    if (m_connectType != QLatin1String("ble"))
        emit emitlistenDevice();
    emit emitOpenDeviceSucceed();
}

void BaseDevice::deviceOpenFailSlot()
{
    emit emitOpenDeviceFail();
}

void BaseDevice::deviceDisconnectSlot(QString path)
{
    emit emitDisconnect(path);
}

// ---------------------------------------------------------------------------
// Helpers

bool BaseDevice::unsupported(const QString& operation)
{
    qDebug().noquote() << operation + QStringLiteral(" function is not supported!");
    return false;
}

bool BaseDevice::unsupportedText(const QString& text)
{
    qDebug().noquote() << text;
    return false;
}

ResultMap BaseDevice::failureResult(const QString& msg)
{
    return getReturnResults(QStringLiteral("0"), msg, QVariantMap());
}

void BaseDevice::clearDataBuf()
{
    std::memset(m_dataBuf, 0, sizeof m_dataBuf);
}

// Clearing first keeps bytes of the previous exchange out of the request. The address goes in low
// byte first: 0x10002000 is stored as 00 20 00 10.
void BaseDevice::putMemoryRequest(quint8 count, quint32 address)
{
    clearDataBuf();
    m_dataBuf[RequestCountByte] = count;
    putLittleEndian32(m_dataBuf + RequestAddressByte, address);
}

// On success the data stays in m_dataBuf, where the caller has to take it before the next request
// clears the buffer.
bool BaseDevice::readDeviceMemory(quint8 count, quint32 address)
{
    putMemoryRequest(count, address);
    // A device whose table lacks the read command "succeeds" with the request
    // still in the buffer; only status 1 means the data came from the device.
    return m_protocol->getDeviceMemory(m_dataBuf, ReadRequestLength)
        && m_dataBuf[ReplyStatusByte] == StatusDone;
}

bool BaseDevice::writeDeviceMemory(quint32 address, const QByteArray& data)
{
    // Data that does not fit behind the request header is refused before the buffer is touched or
    // anything is sent.
    if (data.size() > DataBufSize - RequestDataByte)
        return false;
    putMemoryRequest(static_cast<quint8>(data.size()), address);
    std::memcpy(m_dataBuf + RequestDataByte, data.constData(), size_t(data.size()));
    return m_protocol->setDeviceMemory(m_dataBuf,
                                       static_cast<quint8>(RequestDataByte + data.size()));
}

// Counts from the first block of row 0: id 0 is at that block plus the name offset, id 2 two
// strides further. A negative id would wrap to a huge address in the cast, so ids should pass
// isConfigId() first.
quint32 BaseDevice::configNameAddress(int id) const
{
    return m_configBlockAddr[0][0] + m_configNameOffset + quint32(id) * m_configStride;
}

// Ids count from zero: with three configurations, 0 to 2 are valid and 3 is not.
bool BaseDevice::isConfigId(int id) const
{
    return id >= 0 && id < m_maxConfigNum;
}

void BaseDevice::logConfigIdOutOfRange(const char* operation, int id) const
{
    qDebug().noquote().nospace() << operation << ": the device reports configuration " << id
                                 << ", it has " << m_maxConfigNum << "; ignored";
}
