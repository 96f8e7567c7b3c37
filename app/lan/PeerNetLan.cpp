// LAN node discovery: the object's life (begin, the check step, the end) and the
// operations other threads call. The interfaces and the socket are in
// PeerNetLanInterfaces.cpp, the datagrams in PeerNetLanDatagram.cpp.
#include "PeerNetLan.h"

#include "PeerNetClock.h"
#include "PeerNetIdentity.h"
#include "PeerNetNodeMark.h"
#include "PeerNetThreadPool.h"
#include "PeerNetTls.h"

#include <QDebug>
#include <QMutexLocker>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>
#include <QWeakPointer>

#include <algorithm>

namespace {

// The processor pool that all discovery objects of the process share; the
// first begin() that finds none living makes it.
QMutex& processPoolMutex()
{
    static QMutex mutex;
    return mutex;
}

// Only a weak pointer is kept here, so the pool lives as long as some discovery object holds it in
// processorPool_ and ends with the last one. Callers hold processPoolMutex() while they read or
// replace it.
QWeakPointer<PeerNetThreadPool>& processPool()
{
    static QWeakPointer<PeerNetThreadPool> pool;
    return pool;
}

} // namespace

// A null settings pointer is replaced by default settings, so the other methods use lanSettings
// without a check.
PeerNetLan::PeerNetLan(const QSharedPointer<PeerNetLanSettings>& lanSettings)
    : lanSettings(lanSettings ? lanSettings : QSharedPointer<PeerNetLanSettings>::create())
{
}

PeerNetLan::~PeerNetLan()
{
    if (!processorPool_)
        return;
    // The socket and timer belong to the processor thread, so they are released there. The wait is
    // needed because the work uses this object's members, which are destroyed as soon as the
    // destructor returns.
    onProcessorThread(
        [this] {
            // QMutex is not recursive: an offline callback that asked for availableLanNodes() here
            // would block forever.
            QMutexLocker locker(&mutex_);
            sendOfflineHere();
            PeerNetClock::current().sleepMs(100);
            checkTimer.clear();
            udpSocket.clear();
            for (const PeerNetLanNode& node : qAsConst(availableNodes)) {
                if (lanSettings->lanNodeOfflineCallback)
                    lanSettings->lanNodeOfflineCallback(node);
            }
            availableNodes.clear();
        },
        true);
}

QSharedPointer<PeerNetLan> PeerNetLan::createLan(const QHostAddress& multicastGroup, quint16 multicastPort,
                                                 const QString& dutyMark)
{
    auto settings = QSharedPointer<PeerNetLanSettings>::create();
    settings->multicastGroup = multicastGroup;
    settings->multicastPort = multicastPort;
    settings->dutyMark = dutyMark;
    return QSharedPointer<PeerNetLan>(new PeerNetLan(settings));
}

QString PeerNetLan::fingerprintKey()
{
    return QStringLiteral("certificateFingerprint");
}

QString PeerNetLan::nodeMarkSummary() const
{
    return nodeMarkSummary_;
}

bool PeerNetLan::begin()
{
    // processorPool_ stays set after the first call, so a second one is refused even when the
    // first returned false.
    if (processorPool_) {
        qWarning() << "PeerNetLan::begin: already begun";
        return false;
    }
    nodeMarkSummary_ = PeerNetNodeMark::calculateNodeMarkSummary(lanSettings->dutyMark);
    tls_ = lanSettings->tls ? lanSettings->tls : PeerNetTls::current();
    ownFingerprint_ = tls_ && tls_->identity().isValid() ? tls_->identity().fingerprint() : QString();
    {
        // The lock covers both the look-up and the creation, so two objects beginning at the same
        // moment end up with the same pool. The thread count comes from the settings of whichever
        // object creates it, and 0 or less becomes 1.
        QMutexLocker locker(&processPoolMutex());
        processorPool_ = processPool().toStrongRef();
        if (!processorPool_) {
            processorPool_ = QSharedPointer<PeerNetThreadPool>::create(std::max(1, lanSettings->processorThreadCount));
            processPool() = processorPool_;
        }
    }
    bool result = false;
    processorThreadIndex_ = processorPool_->waitRun([this, &result] {
        processorThread_ = QThread::currentThread();
        // The timer is created inside the work so that it belongs to the pool's thread. The direct
        // connection keeps onCheckTimer() there too: this object may belong to another thread, and
        // an automatic connection would queue the call to that one.
        checkTimer = QSharedPointer<QTimer>::create();
        checkTimer->setSingleShot(true);
        checkTimer->setInterval(lanSettings->checkInterval);
        connect(checkTimer.data(), &QTimer::timeout, this, &PeerNetLan::onCheckTimer, Qt::DirectConnection);
        // The addresses come first because refreshUdpSocket() joins the group once per entry.
        refreshAddressEntries();
        result = refreshUdpSocket();
        if (result)
            onCheckTimer();
    });
    return result;
}

void PeerNetLan::onProcessorThread(const std::function<void()>& work, bool wait)
{
    // Before begin nothing runs on another thread yet.
    if (!processorPool_ || QThread::currentThread() == processorThread_) {
        work();
        return;
    }
    if (wait)
        processorPool_->waitRun(work, processorThreadIndex_);
    else
        processorPool_->run(work, processorThreadIndex_);
}

QList<PeerNetLanNode> PeerNetLan::availableLanNodes() const
{
    QMutexLocker locker(&mutex_);
    return availableNodes.values();
}

void PeerNetLan::sendOnline()
{
    onProcessorThread([this] { sendOnlineHere(); }, false);
}

void PeerNetLan::sendOffline()
{
    onProcessorThread([this] { sendOfflineHere(); }, false);
}

void PeerNetLan::setAppendData(const QVariant& value)
{
    // buildDatagram() reads appendData on the processor thread, so assigning it there needs no
    // lock.
    onProcessorThread([this, value] { appendData = value; }, false);
}

void PeerNetLan::checkNow()
{
    onProcessorThread([this] { onCheckTimer(); }, true);
}

void PeerNetLan::onCheckTimer()
{
    ++checkCounter;
    // The counter starts at -1, so the first step has 0 and reads the addresses but keeps the
    // socket begin() has just bound. Later the socket is replaced at 3, 6, 9 and 12. At 12 the
    // addresses are renewed first, so the new socket joins on the current ones.
    if (checkCounter % 12 == 0)
        refreshAddressEntries();
    if (checkCounter != 0 && checkCounter % 3 == 0)
        refreshUdpSocket();
    logDroppedSinceLastCheck();

    bool removed = false;
    QMutexLocker locker(&mutex_);
    const qint64 now = PeerNetClock::current().nowMs();
    for (auto it = availableNodes.begin(); it != availableNodes.end();) {
        // With a nodeTimeout of 5000, a node last seen at 1000 stays at 5999 and goes at 6000.
        if (now - it->lastSeenTime < lanSettings->nodeTimeout) {
            ++it;
            continue;
        }
        const PeerNetLanNode node = it.value();
        availableNodes.erase(it);
        removed = true;
        // The callback runs without the lock, so it may read the table. The table may change
        // meanwhile, which is why the loop starts again from the beginning instead of using an old
        // iterator.
        locker.unlock();
        if (lanSettings->lanNodeOfflineCallback)
            lanSettings->lanNodeOfflineCallback(node);
        locker.relock();
        it = availableNodes.begin();
    }
    locker.unlock();
    if (removed && lanSettings->lanNodeListChangedCallback)
        lanSettings->lanNodeListChangedCallback();

    sendOnlineHere();
    // The timer is single-shot and is started again only here, so steps never overlap, and a
    // checkNow() also restarts the interval.
    if (checkTimer)
        checkTimer->start(lanSettings->checkInterval);
}

void PeerNetLan::logDroppedSinceLastCheck()
{
    // Summing up once per step keeps a flood of datagrams to two log lines at most. The counters
    // are touched only on the processor thread and need no lock.
    if (droppedLargeDatagrams_ > 0)
        qWarning().noquote() << "PeerNetLan: dropped" << droppedLargeDatagrams_ << "datagrams over"
                             << lanSettings->datagramMaximumBytes << "bytes since the last check";
    if (droppedNodes_ > 0)
        qWarning().noquote() << "PeerNetLan: the node table holds" << lanSettings->nodesMaximum
                             << "nodes; dropped" << droppedNodes_ << "datagrams of further nodes since the last check";
    droppedLargeDatagrams_ = 0;
    droppedNodes_ = 0;
}
