/*
 * Keeps the mouse performance page in step with the device along two paths. A read starts in
 * loadInfo, goes out to the worker and comes back to onMsPerformanceInfo, which stores the values
 * without writing them. A change by the user goes through writeThen, and its callback stores the
 * value after the device accepted it. For the rate and the RF strategy both paths end in the same
 * take function, which also renews the battery estimate. The mode table has to be filled before a
 * rate is taken, because the rate is an index into it.
 */
#include "MSPerformanceManager.h"

#include "BaseDevice.h"
#include "ConfigManager.h"
#include "Edition.h"
#include "FirmwareVersionCheck.h"
#include "PageManagerTable.h"
#include "PointerCenter.h"
#include "PromptManager.h"
#include "ReadDataHandler.h"

#include <QDebug>

namespace {

constexpr int PromptMs = 3000;

// Chip types whose mice offer the communication protocol.
constexpr int ProtocolChip = 3;
// Outside the cybercafe edition this chip number does not decide alone: packageTypeVisible also
// looks at the receiver version and the model name.
constexpr int Nordic54Chip = 6;
constexpr int InternetChip = 11;
constexpr int Nordic54Chip17 = 17;
// Receivers of the Nordic-54 mice above this version speak both protocols.
const char* const ProtocolReceiverVersion = "0.74";

// The code is compared as text, so an integer 1 and a string "1" both count as success; a missing
// code becomes an empty string and counts as failure.
bool isSuccess(const QVariantMap& result)
{
    return result.value(QStringLiteral("code")).toString() == QLatin1String("1");
}

// An entry that cannot be read as a number becomes 0 instead of being dropped, so the later
// positions, which are rate indices in the mode table, do not shift.
QVector<int> intsOf(const QVariantList& values)
{
    QVector<int> ints;
    ints.reserve(values.size());
    for (const QVariant& value : values)
        ints.append(value.toInt());
    return ints;
}

} // namespace

MSPerformanceManager::MSPerformanceManager(BaseDevice* device, PromptManager* prompt, QObject* parent)
    : QObject(parent)
    , m_device(device)
    , m_prompt(prompt)
{
    // With flag false these two calls set the starting state without a write. Index -1 lies
    // outside the mode table, so takeReturnRate stops before the mode and the estimate; the RF
    // call then asks the device for a first estimate.
    setReturnRate(-1, false);
    setRfStrengthSwitch(0, false);
    if (m_device)
        connect(m_device.data(), &BaseDevice::emitCustomChange, this, &MSPerformanceManager::slot_CustomChange);
}

MSPerformanceManager::~MSPerformanceManager()
{
    if (m_device)
        disconnect(m_device.data(), &BaseDevice::emitCustomChange, this, &MSPerformanceManager::slot_CustomChange);
}

PageManagerRow MSPerformanceManager::pageManagerRow()
{
    PageManagerRow row;
    row.contextName = QStringLiteral("ms_performance_manager");
    row.deviceTypes = {1};
    row.create = [](const PageManagerContext& context) -> QObject* {
        return new MSPerformanceManager(context.device, context.prompt, nullptr);
    };
    // A manager or reader of another class fails its cast and is left unconnected. The two
    // connections form one round trip: the page's request to the worker, and the worker's answer
    // to onMsPerformanceInfo.
    row.wire = [](QObject* manager, QObject* reader) {
        auto* page = qobject_cast<MSPerformanceManager*>(manager);
        auto* worker = qobject_cast<ReadDataHandler*>(reader);
        if (!page || !worker)
            return;
        page->setWorker(worker);
        connect(page, &MSPerformanceManager::emitGetMsPerformanceInfoList, worker,
                &ReadDataHandler::setReadMsPerformance);
        connect(worker, &ReadDataHandler::emitMsPerformanceChanged, page, &MSPerformanceManager::onMsPerformanceInfo);
    };
    return row;
}

void MSPerformanceManager::loadInfo(int)
{
    // Without a device the last known connection, chip and model stay as they are, and the read is
    // still asked for.
    if (m_device) {
        const QVariantMap info = m_device->getDeviceInfo();
        m_connectType = info.value(QStringLiteral("ConnectType")).toString();
        setWired(m_connectType == QLatin1String("wired"));
        m_chipType = info.value(QStringLiteral("ChipType")).toInt();
        setHideRFStrength(m_chipType == ChipWithoutRfStrategy);
        m_deviceName = info.value(QStringLiteral("DeviceName")).toString();
    }
    // Marked before the signal goes out, so that a write accepted from here on counts as made
    // during this read, even if the answer came back inside the emit.
    m_writesDuringRead.readAsked();
    emit emitGetMsPerformanceInfoList();
}

void MSPerformanceManager::onMsPerformanceInfo(QVariantMap retMap)
{
    // A value the user wrote while this read was on its way stays: the answer
    // may have been read before the write and carry the value it replaced.
    const WritesDuringRead writes = m_writesDuringRead;
    // The copy above is taken first because the checks below need the record as it stood before
    // this answer was noted.
    m_writesDuringRead.answered();
    setWired(retMap.value(QStringLiteral("connectType")).toString() == QLatin1String("wired"));
    // The table comes before the rate: takeReturnRate looks the mode up in m_modeList and would
    // otherwise find the mode of an earlier read.
    if (writes.takes(&m_modeList))
        setModeList(intsOf(retMap.value(QStringLiteral("rateVariantList")).toList()));
    const int rate = retMap.value(QStringLiteral("returnRate"), -1).toInt();
    // A missing rate and a reported -1 look the same here. The connection and the mode table are
    // already updated at this point; the RF strategy, the key-scan rate, the protocol and its
    // visibility keep their earlier values.
    if (rate == -1) {
        showError(tr("Failed to get polling rate"));
        return;
    }
    // The user's rate is taken again, for the mode the table now gives it.
    setReturnRate(writes.takes(&m_returnRate) ? rate : m_returnRate, false);
    if (writes.takes(&m_rfStrengthSwitch))
        setRfStrengthSwitch(retMap.value(QStringLiteral("rfStrength")).toInt(), false);
    // What the mouse reports is only shown: a key-scan rate the mouse could not
    // report must not be written back to it.
    if (writes.takes(&m_keyScanRate))
        takeKeyScanRate(retMap.value(QStringLiteral("keyScanRate"), 0).toInt());
    if (writes.takes(&m_sendPackageType))
        setSendPackageType(retMap.value(QStringLiteral("SendPackageType"), 0).toInt(), false);
    setVisiblePackageType(packageTypeVisible(retMap.value(QStringLiteral("VersionSec")).toString()));
}

bool MSPerformanceManager::packageTypeVisible(const QString& receiverVersion) const
{
    // This edition goes by the chip alone; the receiver version and the model name play no part.
    if (Edition::isCybercafe())
        return m_chipType == ProtocolChip || m_chipType == Nordic54Chip || m_chipType == InternetChip;
    switch (m_chipType) {
    case ProtocolChip:
    case InternetChip:
    case Nordic54Chip17:
        return true;
    // Example: a wireless mouse with receiver "V0.75" is compared as 0.75 against 0.74 and gets
    // the choice. "V0.74" is not greater, so the model name decides, as it does for a connection
    // other than wireless.
    case Nordic54Chip:
        if (m_connectType == QLatin1String("wireless")
            && isVersionGreater(QString(receiverVersion).remove(QLatin1Char('V')),
                                QLatin1String(ProtocolReceiverVersion)))
            return true;
        return m_deviceName.contains(QLatin1String("PRO V2"));
    default:
        return false;
    }
}

bool MSPerformanceManager::isVersionGreater(const QString& a, const QString& b)
{
    // Splitting and joining again removes stray dots: "1..2." becomes "1.2", so an empty part does
    // not push the later parts out of place.
    const auto normal = [](const QString& version) {
        return version.split(QLatin1Char('.'), Qt::SkipEmptyParts).join(QLatin1Char('.'));
    };
    return FirmwareVersionCheck::isNewerVersion(normal(a), normal(b));
}

void MSPerformanceManager::setWorker(ReadDataHandler* worker)
{
    m_worker = worker;
}

void MSPerformanceManager::writeThen(std::function<bool(BaseDevice*)> write, std::function<void(bool)> then)
{
    ReadDataHandler::runWriteOn(m_worker, m_device, this, std::move(write), std::move(then));
}

void MSPerformanceManager::setReturnRate(int value, bool flag)
{
    if (!flag) {
        takeReturnRate(value);
        return;
    }
    // The first argument names the connection whose rate is meant.
    const int connection = m_wired ? 0 : 1;
    // The connection is fixed when the user makes the change and copied into the write, so a later
    // change of m_wired does not turn a waiting write to the other connection.
    writeThen([connection, value](BaseDevice* device) { return device->setReturnRate(connection, value); },
              [this, value](bool accepted) {
                  if (!accepted) {
                      showError(tr("Failed to set wired rate of return"));
                      return;
                  }
                  save(QStringLiteral("returnRate"), {{QStringLiteral("returnRate"), value}});
                  // The member's address is the key under which onMsPerformanceInfo asks about
                  // this write, so both places must name the same member. A refused write is not
                  // marked and leaves a pending read free to set the value.
                  m_writesDuringRead.written(&m_returnRate);
                  takeReturnRate(value);
              });
}

// Example: with the mode table {0, 0, 2, 1}, index 2 gives mode 2. The rate and its mode names are
// set before the range check, so an index outside the table, such as the initial -1, still reaches
// the page but leaves the mode and the estimate alone.
void MSPerformanceManager::takeReturnRate(int value)
{
    m_returnRate = value;
    emit returnRateChanged();
    if (m_device) {
        QStringList names;
        for (const QVariant& name : m_device->getSensorModeMapping(value).value(QStringLiteral("DataList")).toList())
            names << name.toString();
        setSensorModeList(names);
    }
    if (value < 0 || value >= m_modeList.size()) {
        qWarning() << "setReturnRate: value out of range:" << value;
        return;
    }
    const int mode = m_modeList.at(value);
    // The estimate gets the local mode, because m_modeID holds the mode of the previous rate until
    // setModeID runs below.
    if (m_chipType != ChipWithoutRfStrategy)
        setBatteryLife(estimate(value, mode, m_rfStrengthSwitch, m_keyScanRate, m_sendPackageType));
    setModeID(mode);
}

// Reads on the calling thread and takes the answer without writing it back. The mode follows the
// rate if the mode table is known, so getSensorMode or a performance read has to come first.
bool MSPerformanceManager::getReturnRate()
{
    if (!m_device)
        return false;
    const QVariantMap result = m_device->getReturnRate();
    if (!isSuccess(result)) {
        showError(tr("Failed to get Return Rate"));
        return false;
    }
    setReturnRate(result.value(QStringLiteral("DataMap")).toMap().value(QStringLiteral("ReturnRate")).toInt(), false);
    return true;
}

bool MSPerformanceManager::getSensorMode()
{
    if (!m_device)
        return false;
    const QVariantMap result = m_device->getSensorModeInfo();
    if (!isSuccess(result)) {
        showError(tr("获取回报率与模式列表失败"));
        return false;
    }
    setModeList(intsOf(result.value(QStringLiteral("DataList")).toList()));
    return true;
}

// A failure is told through the return value alone, without a prompt.
bool MSPerformanceManager::getRFStrengthenSwitch()
{
    if (!m_device)
        return false;
    const QVariantMap result = m_device->getRFStrengthenSwitch();
    if (!isSuccess(result))
        return false;
    setRfStrengthSwitch(result.value(QStringLiteral("DataMap")).toMap().value(QStringLiteral("RFSwitchState")).toInt(),
                        false);
    return true;
}

bool MSPerformanceManager::setSensorMode(int id, int modeID)
{
    if (!m_device || !m_device->setSensorMode(id, modeID)) {
        showError(tr("模式和回报率设置失败"));
        return false;
    }
    save(QStringLiteral("sensorMode"), {{QStringLiteral("id"), id}, {QStringLiteral("modeID"), modeID}});
    const QString life = estimate(id, modeID, m_rfStrengthSwitch, m_keyScanRate, m_sendPackageType);
    if (!life.isEmpty())
        setBatteryLife(life);
    // The device and the profile have the new mode by now; false tells the caller that no mode
    // table is loaded to hold it.
    if (m_modeList.isEmpty())
        return false;
    if (id >= 0 && id < m_modeList.size()) {
        m_modeList[id] = modeID;
        m_writesDuringRead.written(&m_modeList);
    }
    return true;
}

void MSPerformanceManager::setRfStrengthSwitch(int value, bool flag)
{
    if (!flag) {
        takeRfStrengthSwitch(value);
        return;
    }
    writeThen([value](BaseDevice* device) { return device->setRFStrengthenSwitch(value); },
              [this, value](bool accepted) {
                  if (!accepted) {
                      showError(tr("Failed to set RFStrengthSwitch"));
                      return;
                  }
                  save(QStringLiteral("rfStrength"), {{QStringLiteral("rfStrength"), value}});
                  m_writesDuringRead.written(&m_rfStrengthSwitch);
                  takeRfStrengthSwitch(value);
              });
}

// The estimate comes before the comparison, so it is renewed even when the RF value stays the
// same, for instance after a read that changed the rate. The new value is passed as an argument
// because m_rfStrengthSwitch is updated later.
void MSPerformanceManager::takeRfStrengthSwitch(int value)
{
    setBatteryLife(estimate(m_returnRate, m_modeID, value, m_keyScanRate, m_sendPackageType));
    if (m_rfStrengthSwitch == value)
        return;
    m_rfStrengthSwitch = value;
    emit rfStrengthSwitchChanged();
}

void MSPerformanceManager::setModeID(int newMode)
{
    if (m_modeID == newMode)
        return;
    m_modeID = newMode;
    emit modeIDChanged();
}

void MSPerformanceManager::setModeList(const QVector<int>& modes)
{
    if (m_modeList == modes)
        return;
    m_modeList = modes;
    emit modeListChanged();
}

void MSPerformanceManager::setKeyScanRate(int value)
{
    if (value == m_keyScanRate)
        return;
    // Kept only once the mouse took it, so that the page goes on showing the
    // mouse's own value and asking again for the same value tries again.
    writeThen([value](BaseDevice* device) { return device->setKeyScanRate(value); }, [this, value](bool accepted) {
        if (!accepted) {
            showError(tr("Failed to set key scan rate"));
            return;
        }
        // Compared again because time has passed since the request: a read or an earlier write may
        // have brought the same value, and the page then needs no second notification.
        if (value == m_keyScanRate)
            return;
        m_keyScanRate = value;
        m_writesDuringRead.written(&m_keyScanRate);
        setBatteryLife(estimate(m_returnRate, m_modeID, m_rfStrengthSwitch, value, m_sendPackageType));
        emit keyScanRateChanged();
    });
}

void MSPerformanceManager::takeKeyScanRate(int value)
{
    if (value == m_keyScanRate)
        return;
    m_keyScanRate = value;
    emit keyScanRateChanged();
}

// With flag true an accepted value comes back to this function with flag false, so storing,
// notifying and estimating stand in one place for writes and reads.
void MSPerformanceManager::setSendPackageType(int newSendPackageType, bool flag)
{
    if (newSendPackageType == m_sendPackageType)
        return;
    if (flag) {
        writeThen([newSendPackageType](BaseDevice* device) { return device->setSendPackageType(newSendPackageType); },
                  [this, newSendPackageType](bool accepted) {
                      if (!accepted) {
                          showError(tr("Setup failed"));
                          return;
                      }
                      if (newSendPackageType == m_sendPackageType)
                          return;
                      m_writesDuringRead.written(&m_sendPackageType);
                      setSendPackageType(newSendPackageType, false);
                  });
        return;
    }
    m_sendPackageType = newSendPackageType;
    emit sendPackageTypeChanged();
    const QString life = estimate(m_returnRate, m_modeID, m_rfStrengthSwitch, m_keyScanRate, newSendPackageType);
    // An empty estimate leaves the shown battery life in place.
    if (!life.isEmpty())
        setBatteryLife(life);
}

// A report without a return rate is ignored. An equal rate is dropped here because takeReturnRate
// would notify the page and ask the device for the mode names again.
void MSPerformanceManager::slot_CustomChange(QVariantMap customData)
{
    const QString key = QStringLiteral("ReturnRate");
    if (!customData.contains(key))
        return;
    const int value = customData.value(key).toInt();
    if (value != m_returnRate)
        setReturnRate(value, false);
}

// Like the setters below, it emits on a real change only, which ends a chain of bindings that
// write back the value they were just told about.
void MSPerformanceManager::setWired(bool wired)
{
    if (m_wired == wired)
        return;
    m_wired = wired;
    emit wiredChanged();
}

void MSPerformanceManager::setBatteryLife(const QString& batteryLife)
{
    if (m_batteryLife == batteryLife)
        return;
    m_batteryLife = batteryLife;
    emit batteryLifeChanged();
}

void MSPerformanceManager::setHideRFStrength(bool hide)
{
    if (m_hideRFStrength == hide)
        return;
    m_hideRFStrength = hide;
    emit hideRFStrengthChanged();
}

void MSPerformanceManager::setSensorModeList(const QStringList& names)
{
    if (m_sensorModeList == names)
        return;
    m_sensorModeList = names;
    emit sensorModeListChanged();
}

void MSPerformanceManager::setVisiblePackageType(bool visible)
{
    if (m_visiblePackageType == visible)
        return;
    m_visiblePackageType = visible;
    emit visiblePackageTypeChanged();
}

// Without a device the estimate is empty text.
QString MSPerformanceManager::estimate(int rate, int mode, int rf, int keyScan, int packageType) const
{
    return m_device ? m_device->getBatteryLife(rate, mode, rf, keyScan, packageType) : QString();
}

void MSPerformanceManager::showError(const QString& text) const
{
    if (m_prompt)
        m_prompt->showPrompt(QStringLiteral("error"), text, PromptMs);
}

// Without a config manager the values are not stored in the profile; the caller is not told.
void MSPerformanceManager::save(const QString& key, const QVariantMap& values)
{
    if (ConfigManager* config = PointerCenter::getInstance()->getConfigManager())
        config->saveConfig(key, values);
}
