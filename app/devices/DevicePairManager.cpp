#include "DevicePairManager.h"

#include "BaseDevice.h"
#include "ClockTimer.h"
#include "DeviceListPrivate.h"
#include "DeviceModel.h"
#include "DevicePairing.h"
#include "DevicePairingForNordicL15.h"
#include "DevicePairingForTelink.h"
#include "DevicePairingForTelink83Mouse.h"
#include "DevicePairingForTelinkMouse.h"
#include "DevicePairingNearLink.h"
#include "DeviceRecordSource.h"

#include <QDebug>

#include <utility>

using namespace DeviceListPrivate;

namespace {
// Models whose pairing page starts at step 2 and which are listed also when not on a cable.
const QStringList DirectPairModels = {"W360 Smart", "W30 Smart", "F10-L", "F10-M", "W180 Silent", "W180"};

int oldTypeOf(BaseDevice* device, int absent)
{
    const QVariantMap info = device->getDeviceInfo();
    const auto it = info.constFind(QStringLiteral("OldDeviceType"));
    return it == info.constEnd() ? absent : it->toInt();
}

int chipOf(BaseDevice* device)
{
    return device->getDeviceInfo().value(QStringLiteral("ChipType")).toInt();
}

bool isWired(const DeviceDataInfo& info)
{
    return info.connectType == QLatin1String("wired");
}

bool isWireless(const DeviceDataInfo& info)
{
    return info.connectType == QLatin1String("wireless");
}
} // namespace

DevicePairManager::DevicePairManager(DeviceRecordSource* handler, QObject* parent)
    : QObject(parent)
    , m_handler(handler)
    , m_deviceModel(new DeviceModel)
    , m_factory(&DevicePairManager::createPairing)
{
    m_settleTimer = new ClockTimer(this);
    m_settleTimer->setSingleShot(true);
    connect(m_settleTimer, &ClockTimer::timeout, this, &DevicePairManager::resumeAfterResult);
}

DevicePairManager::~DevicePairManager()
{
    stopProcedure();
    delete m_deviceModel.data();
}

DevicePairing* DevicePairManager::createPairing(int receiverChipType, const QString& deviceName,
                                               const QString& connectType)
{
    switch (receiverChipType) {
    case 2:
        return new DevicePairingForTelink(deviceName, connectType, nullptr);
    case 13:
        return new DevicePairingForTelink83Mouse(deviceName, connectType, nullptr);
    case 7:
    case 10:
        return new DevicePairingForTelinkMouse(deviceName, connectType, nullptr);
    case 4:
        return new DevicePairingNearLink(deviceName, connectType, nullptr);
    case 3:
    case 6:
    case 8:
    case 11:
        return new DevicePairingForNordicL15(deviceName, connectType, nullptr);
    default:
        return new DevicePairing(deviceName, connectType, nullptr);
    }
}

void DevicePairManager::setProcedureFactory(ProcedureFactory factory)
{
    m_factory = std::move(factory);
}

DevicePairing* DevicePairManager::procedure() const
{
    return m_procedure;
}

bool DevicePairManager::isTelinkMouse() const
{
    return m_chipType == 7 || m_chipType == 10;
}

// ---- the pairable-device list

void DevicePairManager::init()
{
    if (!m_handler || !m_deviceModel)
        return;
    disconnect(m_handler, &DeviceRecordSource::emitDeviceListChanged, this, &DevicePairManager::slotDeviceListChanged);
    connect(m_handler, &DeviceRecordSource::emitDeviceListChanged, this, &DevicePairManager::slotDeviceListChanged);
    m_deviceModel->clear();
    for (const DeviceRecordEntry& entry : m_handler->deviceRecords()) {
        if (!entry.device)
            continue;
        const DeviceDataInfo& info = entry.info;
        const int oldType = oldTypeOf(entry.device, -1);
        const bool pairableType = info.deviceType == 0 || info.deviceType == 1 || info.deviceType == 3;
        const bool onCable = isWired(info) && pairableType && oldType == -1;
        // A direct-pair model on a cable passes both tests; it is listed once.
        if (onCable || DirectPairModels.contains(info.deviceName))
            m_deviceModel->append(info);
    }
}

void DevicePairManager::devicePairing(QVariantMap map)
{
    setPairState(1);
    m_selectedName = map.value(QStringLiteral("deviceName")).toString();
    setDeviceName(m_selectedName);
    setDeviceType(map.value(QStringLiteral("deviceType")).toInt());
    if (!m_handler)
        return;
    for (const DeviceRecordEntry& entry : m_handler->deviceRecords()) {
        if (!entry.device)
            continue;
        setDeviceIdList(entry.device->getDevicePairlistID());
        const QVariantMap info = entry.device->getDeviceInfo();
        if (info.value(QStringLiteral("DeviceName")).toString() == m_selectedName) {
            m_selectedChipType = info.value(QStringLiteral("ChipType")).toInt();
            setChipType(m_selectedChipType);
            break;
        }
    }
    // Every receiver must show up as a record of its own while pairing.
    m_handler->resetWirelessDevices();
    m_handler->setFilterDevices(false);
}

// ---- the step rules

bool DevicePairManager::isFittingReceiver(const DeviceRecordEntry& entry) const
{
    const DeviceDataInfo& info = entry.info;
    const int chip = chipOf(entry.device);
    if (isWireless(info) && chip == m_selectedChipType)
        return true;
    if (isTelinkMouse())
        return false;
    const bool nordicPair = m_selectedChipType == 3 || m_selectedChipType == 6;
    if (!nordicPair)
        return false;
    if (isWireless(info) && oldTypeOf(entry.device, 0) == MouseStationType)
        return true;
    return isWired(info) && info.deviceType == MouseStationType && (m_pairState != 1 || m_deviceType == 1);
}

int DevicePairManager::countFittingReceivers() const
{
    int count = 0;
    if (!m_handler)
        return count;
    for (const DeviceRecordEntry& entry : m_handler->deviceRecords()) {
        if (entry.device && isFittingReceiver(entry))
            ++count;
    }
    return count;
}

bool DevicePairManager::chosenDeviceOnCable() const
{
    if (!m_handler)
        return false;
    for (const DeviceRecordEntry& entry : m_handler->deviceRecords()) {
        if (!entry.device || !isWired(entry.info) || entry.info.deviceName != m_selectedName)
            continue;
        const int type = entry.info.deviceType;
        if (isTelinkMouse() || type == 0 || type == 1 || type == 3)
            return true;
    }
    return false;
}

void DevicePairManager::slotDeviceListChanged()
{
    emit deviceModelChanged();
    if (!isTelinkMouse()) {
        if (m_pairState == 1) {
            const int receivers = countFittingReceivers();
            qDebug() << "wirelessNum:" << receivers;
            if (receivers > 1) {
                emit pairManyDongle();
                setPairState(1);
            } else if (receivers == 1) {
                setPairState(2);
                emit pairOneDongle();
            }
        }
        if (m_pairState == 2) {
            const int receivers = countFittingReceivers();
            const bool onCable = chosenDeviceOnCable();
            if (receivers > 1) {
                emit pairManyDongle();
                setPairState(1);
            } else if (receivers == 0) {
                setPairState(1);
            } else if (!onCable) {
                setPairState(3);
                startPairing(0);
            }
        }
        return;
    }

    if (m_pairState == 1) {
        const int receivers = countFittingReceivers();
        if (receivers > 1) {
            emit pairManyDongle();
            setPairState(1);
        } else if (receivers == 1) {
            setPairState(2);
            emit pairOneDongle();
        }
    }
    if (m_pairState == 2) {
        if (countFittingReceivers() == 0)
            setPairState(1);
    }
    if (m_pairState == 3) {
        const int receivers = countFittingReceivers();
        const bool onCable = chosenDeviceOnCable();
        const bool anyRecord = m_handler && !m_handler->deviceRecords().isEmpty();
        if (onCable && receivers > 1) {
            emit pairManyDongle();
            setPairState(1);
        } else if (onCable && receivers == 0) {
            setPairState(1);
        } else if (!onCable || !anyRecord) {
            setPairState(4);
            qDebug() << "m_deviceId: " << m_deviceId;
            startPairing(m_deviceId);
        }
    }
}

// ---- the procedure

void DevicePairManager::startPairing(int id)
{
    const bool startState = m_pairState == 3 || (m_pairState == 4 && isTelinkMouse());
    if (!startState || !m_firstPair)
        return;
    setFirstPair(false);
    if (!m_handler)
        return;

    DeviceRecordEntry receiver;
    bool found = false;
    for (const DeviceRecordEntry& entry : m_handler->deviceRecords()) {
        if (!entry.device)
            continue;
        const int chip = chipOf(entry.device);
        const int oldType = oldTypeOf(entry.device, 0);
        const DeviceDataInfo& info = entry.info;
        const bool nordicPair = m_selectedChipType == 3 || m_selectedChipType == 6;
        if ((isWireless(info) && chip == m_selectedChipType)
            || (isWireless(info) && nordicPair && oldType == MouseStationType)
            || (isWired(info) && (info.deviceType == MouseStationType || info.deviceType == HeadsetStationType))) {
            receiver = entry;
            found = true;
            break;
        }
    }
    if (!found)
        return;

    const int currentPid = receiver.info.pid.toInt();
    m_receiverName = receiver.info.deviceName;
    // A new pairing ends the pause after the previous result: the scan stays off.
    m_settleTimer->stop();
    m_handler->setScanEnabled(false);
    emit sigPairStatus(true);
    releaseProcedure();

    const int receiverChip = chipOf(receiver.device);
    // A station, or a 4K receiver of the same model, keeps its product id.
    const int oldType = oldTypeOf(receiver.device, 0);
    const bool keepPid
        = (receiverChip == 3 || receiverChip == 6 || receiverChip == 11)
              ? ((isWired(receiver.info)
                  && (receiver.info.deviceType == MouseStationType || receiver.info.deviceType == HeadsetStationType))
                 || (oldType == MouseStationType && isWireless(receiver.info)))
              : (receiverChip == 9 && m_receiverName == m_selectedName + QStringLiteral("-4K"));
    const QString connectType = receiver.info.connectType;
    m_waitingStart = [this, receiverChip, connectType, currentPid, keepPid, id] {
        startProcedure(receiverChip, connectType, currentPid, keepPid, id);
    };
    startWhenEarlierEnded();
}

void DevicePairManager::startProcedure(int receiverChip, const QString& connectType, int currentPid, bool keepPid,
                                       int id)
{
    m_procedure = m_factory ? m_factory(receiverChip, m_selectedName, connectType) : nullptr;
    if (!m_procedure) {
        qWarning().noquote() << "no pairing procedure for receiver chip" << receiverChip;
        finishWithoutProcedure();
        return;
    }
    m_procedure->m_currentPid = currentPid;
    if (keepPid)
        m_procedure->m_pid = currentPid;
    if (receiverChip == 7 || receiverChip == 10)
        m_procedure->setDeviceId(id);
    connect(m_procedure, &DevicePairing::sigPairing, this, &DevicePairManager::slotPairingStateChanged);
    m_procedure->start(QThread::HighestPriority);
}

void DevicePairManager::startWhenEarlierEnded()
{
    m_endingProcedures.removeAll(QPointer<DevicePairing>());
    // An earlier procedure's thread still ends its last exchange; its end starts this one.
    if (!m_endingProcedures.isEmpty() || !m_waitingStart)
        return;
    const std::function<void()> start = std::exchange(m_waitingStart, nullptr);
    start();
}

void DevicePairManager::stopProcedure()
{
    m_waitingStart = nullptr;
    releaseProcedure();
    // Before another procedure speaks to a receiver, every earlier one has ended.
    for (const QPointer<DevicePairing>& ending : qAsConst(m_endingProcedures)) {
        if (ending) {
            ending->wait();
            delete ending.data();
        }
    }
    m_endingProcedures.clear();
}

void DevicePairManager::releaseProcedure()
{
    if (!m_procedure)
        return;
    DevicePairing* procedure = m_procedure;
    m_procedure = nullptr;
    disconnect(procedure, &DevicePairing::sigPairing, this, &DevicePairManager::slotPairingStateChanged);
    procedure->m_isRunning = false;
    procedure->quit();
    // The thread that gave the result ends on its own; the window does not wait for it.
    if (procedure->isFinished()) {
        delete procedure;
        return;
    }
    const QPointer<DevicePairing> ending(procedure);
    m_endingProcedures.append(ending);
    // The manager's end may have waited for it and deleted it before this runs.
    connect(procedure, &QThread::finished, this, [this, ending]() { procedureEnded(ending); });
    // Ended between the check above and the connection: its finished went by.
    if (procedure->isFinished())
        QMetaObject::invokeMethod(this, [this, ending]() { procedureEnded(ending); }, Qt::QueuedConnection);
}

void DevicePairManager::procedureEnded(const QPointer<DevicePairing>& ending)
{
    if (ending && m_endingProcedures.removeAll(ending) > 0)
        ending->deleteLater();
    startWhenEarlierEnded();
}

void DevicePairManager::slotPairingStateChanged(bool state)
{
    m_pairingResult = state;
    emit pairingResultChanged();
    releaseProcedure();
    setPairState(0);
    // The receiver gets its time on the program's clock while the window goes on.
    m_settleTimer->start(SettleAfterResultMs);
}

void DevicePairManager::resumeAfterResult()
{
    if (m_handler) {
        m_handler->setFilterDevices(true);
        m_handler->setScanEnabled(true);
    }
    emit sigPairStatus(false);
}

void DevicePairManager::finishWithoutProcedure()
{
    // Without a procedure the pairing ends as failed, and scanning must not stay off.
    slotPairingStateChanged(false);
}

void DevicePairManager::setIsFilterDevices(bool isFilterDevices)
{
    if (m_handler)
        m_handler->setFilterDevices(isFilterDevices);
}

void DevicePairManager::setCurrentPath(QString path)
{
    m_currentPath = path;
}

// ---- properties

int DevicePairManager::pairState() const { return m_pairState; }

void DevicePairManager::setPairState(int newPairState)
{
    m_pairState = newPairState;
    emit pairStateChanged();
}

bool DevicePairManager::pairingResult() const { return m_pairingResult; }
int DevicePairManager::deviceType() const { return m_deviceType; }

void DevicePairManager::setDeviceType(int value)
{
    if (m_deviceType == value)
        return;
    m_deviceType = value;
    emit deviceTypeChanged();
}

int DevicePairManager::chipType() const { return m_chipType; }

void DevicePairManager::setChipType(int value)
{
    if (m_chipType == value)
        return;
    m_chipType = value;
    emit chipTypeChanged();
}

QString DevicePairManager::deviceName() const { return m_deviceName; }

void DevicePairManager::setDeviceName(const QString& value)
{
    if (m_deviceName == value)
        return;
    m_deviceName = value;
    emit deviceNameChanged();
}

DeviceModel* DevicePairManager::deviceModel() const { return m_deviceModel; }
QVariantList DevicePairManager::deviceIdList() const { return m_deviceIdList; }

void DevicePairManager::setDeviceIdList(const QVariantList& value)
{
    if (m_deviceIdList == value)
        return;
    m_deviceIdList = value;
    emit deviceIdListChanged();
}

int DevicePairManager::deviceId() const { return m_deviceId; }

void DevicePairManager::setDeviceId(int newDeviceId)
{
    if (m_deviceId == newDeviceId)
        return;
    m_deviceId = newDeviceId;
    emit deviceIdChanged();
}

bool DevicePairManager::firstPair() const { return m_firstPair; }

void DevicePairManager::setFirstPair(bool value)
{
    if (m_firstPair == value)
        return;
    m_firstPair = value;
    emit firstPairChanged();
}
