/*
 * Turns the device records of m_deviceHandler into the rows of m_deviceModel and owns the managers
 * behind the pages. A list change drops the pending exchanges, rebuilds the rows and queues what
 * has to be asked of the devices; runExchanges() then works through m_exchanges one at a time,
 * with settle pauses on a timer and the questions put on the request worker when there is one. The
 * answers can rename a station's row to the device paired behind it and may queue further
 * questions. Advertisement cards share the same model, and login changes switch the devices'
 * configurations.
 */
#include "DeviceListManager.h"

#include "AiAssistantManager.h"
#include "AppConstants.h"
#include "BaseDevice.h"
#include "Clock.h"
#include "ClockTimer.h"
#include "ConfigManager.h"
#include "ConfigureManager.h"
#include "DeviceListPrivate.h"
#include "DeviceManager.h"
#include "StationConfigStore.h"
#include "DeviceModel.h"
#include "DevicePairManager.h"
#include "DeviceProfile.h"
#include "DeviceRecordSource.h"
#include "DeviceRequestQueue.h"
#include "Edition.h"
#include "HeadsetSoftwareInstaller.h"
#include "HomeAdvertisements.h"
#include "LinuxProcessRunner.h"
#include "LinuxRegistry.h"
#include "LoginManager.h"
#include "MQuickView.h"
#include "LanguageManager.h"
#include "PipelineDeviceSource.h"
#include "PipelineRequestQueue.h"
#include "ReadDataHandler.h"
#include "PointerCenter.h"
#include "PromptManager.h"
#include "SettingsStore.h"
#include "ViewHandler.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonObject>
#include <QQmlContext>
#include <QQuickView>
#include <QRegularExpression>

using namespace DeviceListPrivate;

namespace {
// Interfaces that enumerate like devices but are parts of other devices.
const QStringList HiddenModels = {"TelinkKB 2.4G", "AIKeyboard", "TelinkMS 2.4G"};
constexpr int NeverListedType = 2;

QJsonObject readProfile(const QString& deviceName, bool* ok)
{
    QJsonObject profile;
    *ok = DeviceProfile::load(deviceName, &profile);
    return profile;
}

QString devicePicture(const QString& baseName)
{
    return QStringLiteral("qrc:/Image/Device/") + baseName + QStringLiteral(".png");
}

// The type a station takes on while it shows the device paired behind it.
int pairedType(int stationType)
{
    if (stationType == MouseStationType)
        return 1;
    if (stationType == HeadsetStationType)
        return 3;
    return stationType;
}
} // namespace

DeviceListManager::DeviceListManager(QQuickView* view, PromptManager* promptManager,
                                     LanguageManager* languageManager, QObject* parent)
    : DeviceListManager(view, promptManager, languageManager, Services(), parent)
{
}

DeviceListManager::DeviceListManager(QQuickView* view, PromptManager* promptManager,
                                     LanguageManager* languageManager, const Services& services, QObject* parent)
    : QObject(parent)
    , m_view(view)
    , m_promptManager(promptManager)
    , m_languageManager(languageManager)
{
    construct(services);
}

// Builds things in the order they depend on each other: the model and the advertisements exist
// before getHomeAdInfo() touches them, and the record source and the request queue before the
// managers that receive both. An object handed in through `services` replaces the default one and
// is owned from here on, either as a child or by the destructor's delete.
void DeviceListManager::construct(const Services& services)
{
    m_deviceModel = new DeviceModel;
    m_settleTimer = new ClockTimer(this);
    m_settleTimer->setSingleShot(true);
    connect(m_settleTimer, &ClockTimer::timeout, this, [this]() {
        // Marks the pause of the first queued exchange as served; without it runExchanges() would
        // start the same pause again.
        m_pauseOver = true;
        runExchanges();
    });
    m_aiAssistantManager = new AiAssistantManager(this);
    m_queryMode = queryModeForEdition();
    m_deviceHandler = services.handler ? services.handler : new PipelineDeviceSource(m_queryMode);
    m_advertisements = services.advertisements ? services.advertisements : new HomeAdvertisements;
    m_advertisements->setParent(this);
    connect(m_advertisements, &HomeAdvertisements::cardsReady, this, &DeviceListManager::appendCards);
    if (services.headsetInstaller) {
        m_headsetInstaller = services.headsetInstaller;
    } else {
        m_registry = std::make_unique<LinuxRegistry>();
        m_processRunner = std::make_unique<LinuxProcessRunner>();
        m_headsetInstaller = new HeadsetSoftwareInstaller(m_registry.get(), m_processRunner.get(),
                                                          QCoreApplication::applicationDirPath());
    }
    m_headsetInstaller->setParent(this);

    getHomeAdInfo();

    // Connected before start(), so that a signal from the first enumeration finds its slot. The
    // rebuild and the exchanges test m_deviceManager and m_readDataHandler, which are set further
    // down.
    connect(m_deviceHandler, &DeviceRecordSource::emitDeviceListChanged, this,
            &DeviceListManager::slotDeviceListChanged);
    connect(m_deviceHandler, &DeviceRecordSource::updateDeviceDataInfo, this,
            &DeviceListManager::slotDeviceDataChanged);
    connect(m_deviceHandler, &DeviceRecordSource::updateInternetDeviceDataInfo, this,
            &DeviceListManager::slotInternetDeviceDataChanged);
    connect(m_deviceHandler, &DeviceRecordSource::deleteDeviceConfig, this,
            &DeviceListManager::slotDeleteDeviceConfig);
    m_deviceHandler->start();

    m_readDataHandler = services.reader ? services.reader : new PipelineRequestQueue;
    m_readDataHandler->start();
    // A record's device leaves the worker before it closes.
    m_deviceHandler->setRequestQueue(m_readDataHandler);

    m_deviceManager = new DeviceManager(m_view, m_deviceHandler, m_readDataHandler, m_promptManager,
                                        m_languageManager);
    connect(this, &DeviceListManager::scaleFactorChanged, m_deviceManager.data(), &DeviceManager::scaleFactorChanged);
    connect(m_deviceManager.data(), &DeviceManager::emitResDefaultSet, this, &DeviceListManager::deviceDisconnection);
    connect(m_deviceManager.data(), &DeviceManager::emitFailNumber, this, &DeviceListManager::deviceDisconnection);
    connect(m_deviceHandler, &DeviceRecordSource::devicePairChanged, this, &DeviceListManager::deviceDisconnection);

    m_pairManager = new DevicePairManager(m_deviceHandler, this);
    connect(m_pairManager.data(), &DevicePairManager::sigPairStatus, this, [this](bool status) {
        if (m_readDataHandler)
            m_readDataHandler->setPaused(status);
    });

    // The profiles page's manager follows both managers' login state and the
    // device manager's factory reset.
    m_configureManager = new ConfigureManager(m_view, m_deviceHandler, m_readDataHandler, m_promptManager);
    connect(this, &DeviceListManager::logStateChanged, m_configureManager.data(),
            &ConfigureManager::onLogStateChanged);
    connect(m_deviceManager.data(), &DeviceManager::logStateChanged, m_configureManager.data(),
            &ConfigureManager::onLogStateChanged);
    connect(m_deviceManager.data(), &DeviceManager::emitResDefaultSet, m_configureManager.data(),
            &ConfigureManager::slotResDefaultSet);

    if (m_view) {
        QQmlContext* context = m_view->rootContext();
        context->setContextProperty(QStringLiteral("device_manager_HL"), m_deviceManager.data());
        context->setContextProperty(QStringLiteral("pairmanager"), m_pairManager.data());
        context->setContextProperty(QStringLiteral("configure_Manager"), m_configureManager.data());
        context->setContextProperty(QStringLiteral("ai_assistant_manager"), m_aiAssistantManager);
    }

    // The account object made by the main window before this manager.
    if (LoginManager* login = PointerCenter::getInstance()->getLoginManager())
        connect(login, &LoginManager::logStateChanged, this, &DeviceListManager::onLogStateChanged);
    auto* startup = new ClockTimer(this);
    startup->setSingleShot(true);
    connect(startup, &ClockTimer::timeout, this, [this, startup]() {
        // The timer is still emitting its own signal here, so it is left to the event loop to
        // delete and not deleted on the spot.
        startup->deleteLater();
        startupLogin();
    });
    startup->start(StartupLoginMs);
}

// Takes things down against the direction of their use: first the signals and the context
// properties, then the managers, then the request worker, then the record source. The installer is
// deleted by hand because, as a child, it would go in QObject's destructor, after the members it
// uses.
DeviceListManager::~DeviceListManager()
{
    // Records that the managers below let go of may make the enumeration rebuild
    // its list; this object no longer follows it.
    disconnect(m_deviceHandler, nullptr, this, nullptr);
    // Set to null before the objects go, so that QML bindings do not reach into deleted managers.
    if (m_view) {
        QQmlContext* context = m_view->rootContext();
        context->setContextProperty(QStringLiteral("device_manager_HL"), nullptr);
        context->setContextProperty(QStringLiteral("pairmanager"), nullptr);
        context->setContextProperty(QStringLiteral("configure_Manager"), nullptr);
        context->setContextProperty(QStringLiteral("ai_assistant_manager"), nullptr);
    }
    // It holds the current device and listens to the request worker, both going below.
    delete m_configureManager.data();
    delete m_deviceModel.data();
    delete m_deviceManager.data();
    delete m_pairManager.data();
    // The pair manager that could lift a pause is gone by now, so a pause left by a pairing cut
    // short is lifted here.
    if (m_readDataHandler)
        m_readDataHandler->setPaused(false);
    delete m_readDataHandler;
    m_readDataHandler = nullptr;
    delete m_deviceHandler;
    m_deviceHandler = nullptr;
    // The installer uses the registry and the process runner, which go after it.
    delete m_headsetInstaller;
    m_headsetInstaller = nullptr;
}

// ---- the list rebuild

int DeviceListManager::queryModeForEdition()
{
    return Edition::isCybercafe() ? 2 : 1;
}

int DeviceListManager::queryMode() const
{
    return m_queryMode;
}

// Builds the start of an icon name: type 0 over "wireless" gives "kb_wireless_", while types 4 and
// 5 give "hub_wired_" whatever the connection. A type not listed gives an empty string, and the
// caller's path then ends at the icon folder.
QString DeviceListManager::typeIconPrefix(int deviceType, const QString& connectType)
{
    switch (deviceType) {
    case 0:
        return QStringLiteral("kb_") + connectType + QStringLiteral("_");
    case 1:
        return QStringLiteral("ms_") + connectType + QStringLiteral("_");
    case 3:
        return QStringLiteral("hp_") + connectType + QStringLiteral("_");
    case 4:
    case 5:
        return QStringLiteral("hub_wired_");
    default:
        return QString();
    }
}

QString DeviceListManager::shortModelName(const QString& name)
{
    const int cut = name.indexOf(QLatin1Char('_'));
    return cut < 0 ? name : name.left(cut);
}

// Called for the same device at every rebuild, hence the disconnects first: without them a device
// seen in three rebuilds would have each of its signals passed on three times.
void DeviceListManager::relayDeviceSignals(BaseDevice* device)
{
    disconnect(device, &BaseDevice::emitRTChange, this, &DeviceListManager::rtChanged);
    disconnect(device, &BaseDevice::emitConfigChange, this, &DeviceListManager::emitConfigChange);
    disconnect(device, &BaseDevice::emitDpiChange, this, &DeviceListManager::emitDpiChange);
    disconnect(device, &BaseDevice::emitReturnRateChange, this, &DeviceListManager::emitReturnRateChange);
    connect(device, &BaseDevice::emitRTChange, this, &DeviceListManager::rtChanged);
    connect(device, &BaseDevice::emitConfigChange, this, &DeviceListManager::emitConfigChange);
    connect(device, &BaseDevice::emitDpiChange, this, &DeviceListManager::emitDpiChange);
    connect(device, &BaseDevice::emitReturnRateChange, this, &DeviceListManager::emitReturnRateChange);
}

// Rebuilds the rows from the records. For a listed device it fills in the pictures, stores the
// finished info back and queues the questions its type needs; the queue starts after the loop. The
// exchanges of the previous list are dropped first, because the loop queues them anew for the
// devices still present.
void DeviceListManager::slotDeviceListChanged()
{
    const QVector<DeviceRecordEntry> records = m_deviceHandler->deviceRecords();
    dropExchanges();
    // The list changes in place: the rows of devices that stay keep their
    // delegates, so that an unplug costs the window the one row that goes.
    QVector<DeviceDataInfo> rows;
    bool found = false;

    for (const DeviceRecordEntry& entry : records) {
        BaseDevice* device = entry.device.data();
        if (!device)
            continue;
        DeviceDataInfo info = entry.info;
        info.typeImageSource = QStringLiteral("qrc:/Image/Icon/") + typeIconPrefix(info.deviceType, info.connectType);
        // A skipped record gets no row, no relayed signals and no exchange. It does not set
        // `found` either, so if the current path belongs to it, deviceDisconnection() is emitted
        // below.
        if (info.deviceType == NeverListedType || HiddenModels.contains(info.deviceName) || info.pid == QLatin1String("0")
            || info.pid.isEmpty())
            continue;
        info.imageSource = devicePicture(getDeviceImg(info.deviceName));
        m_deviceHandler->storeDeviceDataInfo(device, info);
        rows.append(info);
        relayDeviceSignals(device);
        if (info.devicePath == m_currentPath)
            found = true;

        if (info.connectType == QLatin1String("wireless") && info.deviceType == 0
            && !info.deviceName.contains(QLatin1String("Y700diy")))
            queueExchange(device, 0, [](BaseDevice* listed) { return QVariant(listed->getElectricity()); });

        if (info.connectType == QLatin1String("ble")) {
            // After the pause the listed name is written over the one the device object holds, and
            // the info is stored again. `info` is captured by value, since the loop variable is
            // gone by then.
            queueStep(device, BleNameSettleMs, [this, info](BaseDevice* listed) {
                QVariantMap map = listed->getDeviceInfo();
                map.insert(QStringLiteral("DeviceName"), info.deviceName);
                listed->setDeviceInfo(map);
                m_deviceHandler->storeDeviceDataInfo(listed, info);
            });
        }

        // The sound kit of "TZ6" and the driver of "TZ4": decided here, offered to the user.
        if (info.deviceName.contains(QLatin1String("TZ6")) || info.deviceName.contains(QLatin1String("TZ4"))) {
            queueStep(device, 0, [this, info](BaseDevice*) { m_headsetInstaller->checkListedHeadset(info.deviceName); });
        }

        const bool station = info.deviceType == MouseStationType || info.deviceType == HeadsetStationType;
        if (station
            || (info.connectType == QLatin1String("wireless") && info.deviceName.contains(QLatin1String("NQR6")))) {
            // A station answers for its mouse and its screen only once it is open:
            // one still opening is asked when its open has succeeded.
            if (entry.info.isOpen)
                resolvePairedDevice(device, info);
            else {
                // Remembered so that exchangesPending() stays true while the station is opening.
                // The unique connection matters when the list changes again in the meantime: a
                // second one would resolve the same station twice.
                m_openingStations.insert(device);
                connect(device, &BaseDevice::emitOpenDeviceSucceed, this, &DeviceListManager::resolveOpenedStation,
                        Qt::UniqueConnection);
            }
        } else if (info.connectType == QLatin1String("wired")) {
            // A station comes to this check at the end of showPairedDevice(), once its pid has
            // been answered.
            cafeConfigSwitch(device);
        }

        if (info.deviceName.contains(QLatin1String("RQM612MAXTest"))) {
            queueExchange(device, 0, [](BaseDevice* listed) {
                listed->setSensorMode(3, 3);
                listed->setSensorMode(4, 3);
                listed->setReturnRate(0, 3);
                return QVariant();
            });
        }
    }
    // The rows go in before the exchanges start, because a station's answer looks for its row by
    // path and changes no row when it finds none.
    m_deviceModel->setDeviceRows(rows);
    runExchanges();

    if (m_deviceManager)
        m_deviceManager->setVisible(!records.isEmpty());
    getHomeAdInfo();
    if (!found)
        emit deviceDisconnection();
    emit deviceListChanged();
}

// Appends an exchange or, while a follow-up runs, puts it ahead of the rest. With C waiting, a
// follow-up that queues X and then Y leaves X, Y, C: m_insertAt moves on with each insertion, so
// the order of asking is kept and a device's further questions come before the next device's.
void DeviceListManager::queueExchange(BaseDevice* device, int pauseMs, Ask ask, Then then)
{
    Exchange next{device, pauseMs, std::move(ask), std::move(then)};
    if (m_insertAt >= 0 && m_insertAt <= m_exchanges.size())
        m_exchanges.insert(m_insertAt++, std::move(next));
    else
        m_exchanges.append(std::move(next));
}

void DeviceListManager::queueStep(BaseDevice* device, int pauseMs, std::function<void(BaseDevice*)> step)
{
    // The empty question makes runExchanges() pass the worker by and call the step on this thread,
    // with an invalid answer that is ignored.
    queueExchange(device, pauseMs, nullptr, [step](BaseDevice* listed, const QVariant&) { step(listed); });
}

// Works through the queue until it is empty, a pause is due or the worker has been asked. In the
// last two cases it returns, and the timer or the answer calls it again. m_runningExchange covers
// the loop and the wait for an answer, the active timer covers the pause, so a call in between
// returns at once and what it queued is reached in its turn.
void DeviceListManager::runExchanges()
{
    if (m_runningExchange || m_settleTimer->isActive())
        return;
    m_runningExchange = true;
    while (!m_exchanges.isEmpty()) {
        // The exchange stays at the head of the queue during its pause. When the timer fires,
        // m_pauseOver lets it pass here a single time; the flag is cleared below so that the next
        // exchange serves its own pause.
        if (m_exchanges.first().pauseMs > 0 && !m_pauseOver) {
            m_settleTimer->start(m_exchanges.first().pauseMs);
            m_runningExchange = false;
            emit settlePauseStarted(m_exchanges.first().pauseMs);
            return;
        }
        m_pauseOver = false;
        // Taken out as a copy, because a follow-up may insert into m_exchanges, or clear it
        // through a new list change.
        const Exchange exchange = m_exchanges.takeFirst();
        // A device that went during the pause is not asked.
        if (!exchange.device)
            continue;
        ReadDataHandler* worker = m_readDataHandler ? m_readDataHandler->reader() : nullptr;
        if (exchange.ask && worker) {
            // The next one waits for this answer; the window goes on meanwhile.
            m_waitingAnswer = true;
            // The round number tells a late answer from the current one. If round 7 is out when
            // the list changes, dropExchanges() moves the count to 8 and the next question gets 9,
            // so the answer for 7 fails the test. m_waitingAnswer alone would not do, since the
            // new question has set it again.
            const int round = ++m_exchangeRound;
            const QPointer<BaseDevice> device = exchange.device;
            const Then then = exchange.then;
            worker->runListedExchange(device, this, exchange.ask,
                                      [this, round, device, then](const QVariant& answer) {
                                          if (round != m_exchangeRound || !m_waitingAnswer)
                                              return;
                                          m_waitingAnswer = false;
                                          // m_runningExchange is still set here, so a follow-up
                                          // that calls runExchanges() does not start a nested
                                          // loop. It is cleared just before the queue goes on.
                                          finishExchange(device, then, answer);
                                          m_runningExchange = false;
                                          runExchanges();
                                      });
            return;
        }
        // Reached by a step without a question, or when there is no worker; the question is then
        // put on the calling thread.
        finishExchange(exchange.device, exchange.then,
                       exchange.ask ? exchange.ask(exchange.device.data()) : QVariant());
    }
    m_runningExchange = false;
    emit deviceExchangesFinished();
}

// The follow-up is left out when none was given or the device went while the question was out.
// Setting and resetting m_insertAt belong together: a value left at 0 would push later, unrelated
// exchanges to the front.
void DeviceListManager::finishExchange(const QPointer<BaseDevice>& device, const Then& then, const QVariant& answer)
{
    if (!device || !then)
        return;
    m_insertAt = 0;
    then(device.data(), answer);
    m_insertAt = -1;
}

qint64 DeviceListManager::settlePauseLeftMs() const
{
    return m_settleTimer->remainingTime();
}

bool DeviceListManager::exchangesPending() const
{
    // A station that has not opened yet counts as pending too, although nothing is queued for it
    // so far.
    return !m_exchanges.isEmpty() || m_settleTimer->isActive() || m_waitingAnswer || !m_openingStations.isEmpty();
}

// Forgets what was queued for the old list. m_runningExchange is cleared here when an answer is
// awaited, because no loop is active then and the ignored answer will not clear it. In a call from
// within a follow-up the loop is still running: it keeps the flag and goes on with the new queue.
void DeviceListManager::dropExchanges()
{
    m_exchanges.clear();
    if (m_waitingAnswer) {
        m_waitingAnswer = false;
        m_runningExchange = false;
        ++m_exchangeRound;
    }
    m_openingStations.clear();
    m_settleTimer->stop();
    m_pauseOver = false;
    m_insertAt = -1;
}

// Runs as the slot of emitOpenDeviceSucceed and takes the station from sender(). The record is
// looked up afresh, since its info may have changed after the station was listed; a station no
// longer recorded is not asked.
void DeviceListManager::resolveOpenedStation()
{
    auto* device = qobject_cast<BaseDevice*>(sender());
    if (!device)
        return;
    disconnect(device, &BaseDevice::emitOpenDeviceSucceed, this, &DeviceListManager::resolveOpenedStation);
    m_openingStations.remove(device);
    for (const DeviceRecordEntry& entry : m_deviceHandler->deviceRecords()) {
        if (entry.device.data() == device) {
            resolvePairedDevice(device, entry.info);
            runExchanges();
            return;
        }
    }
}

// Asks for the paired pid and the station's configuration in a single exchange, so that both
// answers arrive together. `listed` is captured by value, and the follow-up alters its own copy of
// it.
void DeviceListManager::resolvePairedDevice(BaseDevice* device, const DeviceDataInfo& listed)
{
    // The station's answers on the worker; its screen object and the list here.
    queueExchange(
        device, StationSettleMs,
        [](BaseDevice* station) {
            return QVariant(QVariantMap{{QStringLiteral("pid"), station->getDevicePid()},
                                        {QStringLiteral("config"), station->getBaseStationConfig()}});
        },
        [this, listed](BaseDevice* station, const QVariant& answers) {
            DeviceDataInfo info = listed;
            showPairedDevice(station, answers.toMap(), &info);
        });
}

// Turns a station's row into that of the device paired behind it. `answers` holds two replies,
// each with its values under DataMap. It is empty when the exchange did not run, and then the pid
// test returns before any identity is changed.
void DeviceListManager::showPairedDevice(BaseDevice* device, const QVariantMap& answers, DeviceDataInfo* info)
{
    const QVariantMap pidReply = answers.value(QStringLiteral("pid")).toMap();
    const QVariantMap config = answers.value(QStringLiteral("config")).toMap();
    // Kept for the station's menu and overview; an exchange that did not run tells nothing.
    if (answers.contains(QStringLiteral("config")) && m_deviceManager)
        m_deviceManager->stationConfigs()->store(device, config);
    if (config.value(QStringLiteral("DataMap")).toMap().value(QStringLiteral("isScreen")).toBool())
        device->setBaseScreenInit();
    // Read as text, so a code stored as the number 1 passes as well as the string. On another code
    // the station keeps its own row and cafeConfigSwitch() is not reached.
    if (pidReply.value(QStringLiteral("code")).toString() != QLatin1String("1"))
        return;
    const int mousePid = pidReply.value(QStringLiteral("DataMap")).toMap().value(QStringLiteral("mousePid")).toInt();
    const QVariantMap models = m_deviceHandler->getDeviceMap();
    // The models are looked up by the pid in lower-case hexadecimal, without prefix or leading
    // zeros: 4660 becomes "1234" and 171 becomes "ab". A pid that is not found leaves the row as
    // it is.
    const QString key = QString::number(mousePid, 16);
    if (models.contains(key)) {
        const QString fullName = models.value(key).toString();
        // The station's own name and type are saved before they are overwritten;
        // slotInternetDeviceDataChanged() uses such saved values to bring the station back when
        // the paired device goes.
        info->oldDeviceName = info->deviceName;
        info->oldDeviceType = info->deviceType;
        info->deviceName = shortModelName(fullName);
        info->imageSource = devicePicture(getDeviceImg(info->deviceName));
        info->deviceType = pairedType(info->deviceType);
        info->connectType = QStringLiteral("wireless");
        info->typeImageSource
            = QStringLiteral("qrc:/Image/Icon/") + typeIconPrefix(info->deviceType, info->connectType);
        QVariantMap map = device->getDeviceInfo();
        map.insert(QStringLiteral("OldName"), info->oldDeviceName);
        map.insert(QStringLiteral("OldDeviceType"), info->oldDeviceType);
        map.insert(QStringLiteral("DeviceName"), info->deviceName);
        map.insert(QStringLiteral("Pid"), mousePid);
        map.insert(QStringLiteral("DeviceType"), info->deviceType);
        map.insert(QStringLiteral("DeviceRealName"), fullName);
        device->setDeviceInfo(map);
        m_deviceHandler->storeDeviceDataInfo(device, *info);
        overwriteRow(*info);
    }
    cafeConfigSwitch(device);
}

void DeviceListManager::overwriteRow(const DeviceDataInfo& info)
{
    // The path identifies the row, since the name may just have changed. The first match is
    // replaced, and a device without a row is passed over silently.
    for (int row = 0; row < m_deviceModel->rowCount(); ++row) {
        if (m_deviceModel->get(row).value(QStringLiteral("devicePath")).toString() == info.devicePath) {
            m_deviceModel->modifyAtIndex(row, info);
            return;
        }
    }
}

bool DeviceListManager::loggedInWithSwitches() const
{
    auto* view = qobject_cast<MQuickView*>(m_view);
    return view && view->loginSuccess() && view->permission() != UnswitchedRole;
}

// Queues the question for the current configuration, in the cybercafe edition and for one chip
// type alone. Asked from a follow-up, it goes to the head of the queue. This function does not
// start the queue, so a caller outside the exchanges has to call runExchanges() afterwards.
void DeviceListManager::cafeConfigSwitch(BaseDevice* device)
{
    if (!Edition::isCybercafe())
        return;
    if (device->getDeviceInfo().value(QStringLiteral("ChipType")).toInt() != CafeProfileChip)
        return;
    queueExchange(
        device, CafeConfigSettleMs, [](BaseDevice* listed) { return QVariant(listed->getCurConfig()); },
        [this](BaseDevice* listed, const QVariant& current) { readCafeConfig(listed, current.toMap()); });
}

// The login is tested when the answer arrives, not when the question was queued. A device on
// configuration 2 is pointed at 2 + CafeProfileOffset; a failed reply or a user without the
// switches leaves it alone.
void DeviceListManager::readCafeConfig(BaseDevice* device, const QVariantMap& current)
{
    if (current.value(QStringLiteral("code")).toInt() != 1)
        return;
    const int configId = current.value(QStringLiteral("DataMap")).toMap().value(QStringLiteral("ConfigID")).toInt();
    // Points the device object's settings at the account's copy: no exchange.
    if (loggedInWithSwitches())
        device->getCurConfigAdd(configId + CafeProfileOffset);
}

// ---- device record changes

void DeviceListManager::slotDeviceDataChanged(DeviceDataInfo dataInfo)
{
    emit trayDeviceInfo(dataInfo);
    for (int row = 0; row < m_deviceModel->rowCount(); ++row) {
        if (m_deviceModel->get(row).value(QStringLiteral("devicePath")).toString() != dataInfo.devicePath)
            continue;
        // The battery fields alone are written, so a row renamed to its paired device keeps that
        // name.
        m_deviceModel->setDataAt(row, dataInfo.batteryValue, DeviceModel::BatteryValueRole);
        m_deviceModel->setDataAt(row, dataInfo.batteryStatus, DeviceModel::BatteryStatusRole);
    }
}

// Follows a device that appears behind a station or leaves it. Connected with pid 0 merely stores
// -1 as the battery value. Connected with another pid gives the row and the device object the
// paired identity, much as showPairedDevice() does. Not connected, with a station's identity
// remembered, puts that identity back. Unless it returned early, the call ends with the row, the
// battery value and the parameters brought up to date.
void DeviceListManager::slotInternetDeviceDataChanged(DeviceDataInfo dataInfo, int pid, bool connectStatus)
{
    SettingsStore* store = settings();
    if (connectStatus && pid == 0) {
        if (store)
            store->setValue(QStringLiteral("battery"), -1);
        return;
    }
    if (connectStatus) {
        const QVariantMap models = m_deviceHandler->getDeviceMap();
        const QString key = QString::number(pid, 16);
        const QString fullName = models.value(key).toString();
        if (models.contains(key)) {
            dataInfo.deviceName = shortModelName(fullName);
            dataInfo.imageSource = devicePicture(getDeviceImg(dataInfo.deviceName));
        }
        // The same device reported again changes nothing: its row carries the name already, and
        // returning here leaves the device's map, the stored battery value and the parameters
        // untouched.
        for (int row = 0; row < m_deviceModel->rowCount(); ++row) {
            const QVariantMap current = m_deviceModel->get(row);
            if (current.value(QStringLiteral("devicePath")).toString() == dataInfo.devicePath
                && current.value(QStringLiteral("deviceName")).toString() == dataInfo.deviceName)
                return;
        }
        for (const DeviceRecordEntry& entry : m_deviceHandler->deviceRecords()) {
            if (!entry.device || entry.info.pid != dataInfo.pid)
                continue;
            BaseDevice* device = entry.device.data();
            QVariantMap map = device->getDeviceInfo();
            // An identity already carried along is kept. Otherwise it is taken from the device's
            // map, which has to be read before the paired name is inserted below.
            if (dataInfo.oldDeviceType != MouseStationType && dataInfo.oldDeviceType != HeadsetStationType) {
                // The station's own identity, kept the first time only.
                dataInfo.oldDeviceName = map.value(QStringLiteral("DeviceName")).toString();
                dataInfo.oldDeviceType = map.value(QStringLiteral("DeviceType")).toInt();
            }
            map.insert(QStringLiteral("OldName"), dataInfo.oldDeviceName);
            map.insert(QStringLiteral("OldDeviceType"), dataInfo.oldDeviceType);
            map.insert(QStringLiteral("DeviceName"), dataInfo.deviceName);
            map.insert(QStringLiteral("Pid"), pid);
            dataInfo.deviceType = pairedType(dataInfo.deviceType);
            map.insert(QStringLiteral("DeviceType"), dataInfo.deviceType);
            dataInfo.connectType = QStringLiteral("wireless");
            dataInfo.typeImageSource
                = QStringLiteral("qrc:/Image/Icon/") + typeIconPrefix(dataInfo.deviceType, dataInfo.connectType);
            // A pid without a known model has an empty full name, and the real name held so far
            // stays.
            if (!fullName.isEmpty())
                map.insert(QStringLiteral("DeviceRealName"), fullName);
            device->setDeviceInfo(map);
            m_deviceHandler->storeDeviceDataInfo(device, dataInfo);
            cafeConfigSwitch(device);
            runExchanges();
            break;
        }
    } else if (dataInfo.oldDeviceType == MouseStationType || dataInfo.oldDeviceType == HeadsetStationType) {
        dataInfo.deviceName = dataInfo.oldDeviceName;
        dataInfo.deviceType = dataInfo.oldDeviceType;
        dataInfo.imageSource = devicePicture(getDeviceImg(dataInfo.deviceName));
        for (const DeviceRecordEntry& entry : m_deviceHandler->deviceRecords()) {
            // Matched by the station's name, which the record holds as its old name since the
            // paired identity was stored.
            if (!entry.device || entry.info.oldDeviceName != dataInfo.oldDeviceName)
                continue;
            BaseDevice* device = entry.device.data();
            QVariantMap map = device->getDeviceInfo();
            map.insert(QStringLiteral("DeviceName"), dataInfo.deviceName);
            map.insert(QStringLiteral("DeviceRealName"), dataInfo.deviceName);
            map.insert(QStringLiteral("DeviceType"), dataInfo.deviceType);
            map.insert(QStringLiteral("OldDeviceType"), -1);
            map.insert(QStringLiteral("OldName"), QString());
            map.insert(QStringLiteral("Pid"), QString());
            device->setDeviceInfo(map);
            // A copy is cleaned for the record, because dataInfo's old name is the key of this
            // search. dataInfo gets the same values after the loop, also when no record matched.
            DeviceDataInfo stored = dataInfo;
            stored.oldDeviceName.clear();
            stored.oldDeviceType = -1;
            stored.connectType = QStringLiteral("wired");
            stored.typeImageSource
                = QStringLiteral("qrc:/Image/Icon/") + typeIconPrefix(stored.deviceType, stored.connectType);
            m_deviceHandler->storeDeviceDataInfo(device, stored);
            break;
        }
        dataInfo.oldDeviceName.clear();
        dataInfo.oldDeviceType = -1;
        dataInfo.connectType = QStringLiteral("wired");
        dataInfo.typeImageSource
            = QStringLiteral("qrc:/Image/Icon/") + typeIconPrefix(dataInfo.deviceType, dataInfo.connectType);
    }
    overwriteRow(dataInfo);
    if (store)
        store->setValue(QStringLiteral("battery"), dataInfo.batteryValue);
    // The selected row may have taken another name, and the parameters are looked up by name. The
    // index has not changed, so setCurrentIndex() would not reload them.
    loadDeviceParams();
    emit deviceImgChanged();
}

// ---- profiles and configurations

QString DeviceListManager::getDeviceImg(QString deviceName)
{
    // Answers from the cache first, so a profile is read once per name. The result is a base name
    // for devicePicture(): if "TZ6" has no profile, the name itself is used and the picture is
    // TZ6.png.
    const auto known = m_deviceImages.constFind(deviceName);
    if (known != m_deviceImages.constEnd())
        return known.value();
    bool ok = false;
    const QJsonObject profile = readProfile(deviceName, &ok);
    if (!ok) {
        // Every picture of the device asks again: the log names the missing
        // profile once per run.
        if (!m_missingProfiles.contains(deviceName)) {
            m_missingProfiles.insert(deviceName);
            qDebug().noquote() << "loadDeviceConfig(): Failed." << DeviceProfile::resourcePath(deviceName);
        }
        m_deviceImages.insert(deviceName, deviceName);
        return deviceName;
    }
    // Going through QVariant also turns a number into text, where QJsonValue's own toString()
    // would give an empty string.
    const QString image
        = profile.value(QStringLiteral("image")).toObject().value(QStringLiteral("src")).toVariant().toString();
    m_deviceImages.insert(deviceName, image);
    return image;
}

void DeviceListManager::loadDeviceParams()
{
    // With no row selected, or an index beyond the rows left after a rebuild, the last series and
    // type stay as they are; a profile that fails to load has the same effect.
    if (m_currentIndex < 0 || m_currentIndex >= m_deviceModel->rowCount())
        return;
    const QString name = m_deviceModel->get(m_currentIndex).value(QStringLiteral("deviceName")).toString();
    bool ok = false;
    const QJsonObject profile = readProfile(name, &ok);
    if (!ok) {
        qDebug() << "DeviceListManager::loadDeviceParams(): Failed.";
        qDebug().noquote() << DeviceProfile::resourcePath(name);
        return;
    }
    setProductSeries(profile.value(QStringLiteral("productSeries")).toString());
    setConfigType(profile.value(QStringLiteral("configType")).toInt());
}

// Looks up a device by name without touching the page's properties. The empty map of a failed load
// reads as configType 0, which onLogStateChanged() passes over.
QVariantMap DeviceListManager::loadDeviceParams(const QString& deviceName)
{
    bool ok = false;
    const QJsonObject profile = readProfile(deviceName, &ok);
    if (!ok) {
        qDebug() << "DeviceListManager::loadDeviceParams(): Failed.";
        return {};
    }
    return {{QStringLiteral("productSeries"), profile.value(QStringLiteral("productSeries")).toString()},
            {QStringLiteral("configType"), profile.value(QStringLiteral("configType")).toInt()}};
}

// Fills in the configuration names of the rows. Unlike the rebuild, it calls the devices directly
// on the calling thread and does not use the queue, so the caller waits for their answers.
void DeviceListManager::initCurConfig()
{
    for (const DeviceRecordEntry& entry : m_deviceHandler->deviceRecords()) {
        BaseDevice* device = entry.device.data();
        if (!device)
            continue;
        const QVariantMap limits = device->getSupportParaInfo();
        if (limits.value(QStringLiteral("DataMap")).toMap().value(QStringLiteral("MaxConfigNum")).toInt() <= 0)
            continue;
        // Without a configuration read from the device there is no name to show.
        const QVariantMap current = device->getCurConfig();
        if (current.value(QStringLiteral("code")).toInt() != 1)
            continue;
        int configId = current.value(QStringLiteral("DataMap")).toMap().value(QStringLiteral("ConfigID")).toInt();
        if (Edition::isCybercafe() && loggedInWithSwitches()
            && device->getDeviceInfo().value(QStringLiteral("ChipType")).toInt() == CafeProfileChip) {
            // Shifted before the name is asked, so that the row shows the name of the account's
            // configuration: a reported 2 becomes 2 + CafeProfileOffset.
            configId += CafeProfileOffset;
            device->getCurConfigAdd(configId);
        }
        const QString name = device->getConfigName(configId);
        const QString deviceName = device->getDeviceInfo().value(QStringLiteral("DeviceName")).toString();
        for (int row = 0; row < m_deviceModel->rowCount(); ++row) {
            if (m_deviceModel->get(row).value(QStringLiteral("deviceName")).toString() == deviceName) {
                m_deviceModel->setDataAt(row, name, DeviceModel::CurConfigNameRole);
                break;
            }
        }
    }
}

// Moves a device to the configuration its profile's configType calls for: at login type 1 goes to
// 1 and type 2 to 4, at logout both go to 0. Other types are left alone. The signal is sent once
// per switched device, and not at all when none qualifies.
void DeviceListManager::onLogStateChanged(int permission, bool in)
{
    if (permission == UnswitchedRole)
        return;
    for (const DeviceRecordEntry& entry : m_deviceHandler->deviceRecords()) {
        BaseDevice* device = entry.device.data();
        if (!device)
            continue;
        const int type = loadDeviceParams(entry.info.deviceName).value(QStringLiteral("configType")).toInt();
        if (in && type == 1) {
            device->setCurConfig(1);
            emit logStateChanged(permission, true);
        } else if (in && type == 2) {
            device->setCurConfig(4);
            emit logStateChanged(permission, true);
        } else if (!in && (type == 1 || type == 2)) {
            device->setCurConfig(0);
            emit logStateChanged(permission, false);
        }
    }
}

// Called once by the timer set up in construct(). It needs the account object, the settings and a
// stored IsLogin of "true"; if one of these is missing it ends without a message.
void DeviceListManager::startupLogin()
{
    LoginManager* login = PointerCenter::getInstance()->getLoginManager();
    SettingsStore* store = settings();
    if (!login || !store || store->getValue(QStringLiteral("IsLogin"), false).toString() != QLatin1String("true"))
        return;
    const QString userName = store->getValue(QStringLiteral("UserName"), false).toString();
    const QString password = login->decodePassword(store->getValue(QStringLiteral("PassWord"), false).toString());
    // Without a remembered password (no credential store on this desktop) the
    // service would only refuse: the user logs in on the login page.
    if (userName.isEmpty() || password.isEmpty()) {
        qInfo() << "No remembered password; the start-up login is skipped";
        return;
    }
    login->loginUser(userName, password);
}

void DeviceListManager::slotDeleteDeviceConfig(QString deviceName, int configID)
{
    Q_UNUSED(configID)
    // The stored profile is named after the profile manager's current profile.
    const QString configName = reCurConfigure();
    if (!configName.isEmpty())
        ConfigManager::deleteConfigFile(deviceName, configName);
    else
        qDebug().noquote() << "no current profile name; nothing deleted for" << deviceName;
    if (m_deviceManager)
        m_deviceManager->clearFirmwareVersions();
}

QString DeviceListManager::reCurConfigure()
{
    // The profile manager joins with the account pages; until then no profile is current.
    return QString();
}

void DeviceListManager::onInstallerFinished(int exitCode, QProcess::ExitStatus exitStatus)
{
    qDebug() << "installer finished" << exitCode << exitStatus;
}

void DeviceListManager::onInstallerError(QProcess::ProcessError error)
{
    qDebug() << "installer failed" << error;
}

// ---- advertisements

SettingsStore* DeviceListManager::settings() const
{
    // The result is null when the view is missing or is not an MQuickView, so callers test it
    // before use.
    auto* view = qobject_cast<MQuickView*>(m_view);
    return view ? view->configEngine() : nullptr;
}

void DeviceListManager::getHomeAdInfo()
{
    clearHomeAdInfo();
    if (SettingsStore* store = settings()) {
        if (store->getValue(QStringLiteral("HomepageAdDisplay"), true).toString() == QLatin1String("false")) {
            // Switching the cards off holds for the recorded version alone. While that equals the
            // running version the function ends here; otherwise the setting is put back to "true"
            // and the cards are requested again.
            if (store->getValue(QStringLiteral("PreviousRecordedVersion"), true).toString() == AppConstants::AppVersion) {
                qDebug().noquote()
                    << "[NOTION] DeviceListManager::getHomeAdInfo(): \"HomepageAdDisplay\" is set to off.";
                return;
            }
            store->setValue(QStringLiteral("HomepageAdDisplay"), QStringLiteral("true"));
        }
    }
    // The request (and the TLS set-up of the first one) waits for the window's
    // first frame, which shows no card yet.
    const QString terminal = HomeAdvertisements::terminalType(Edition::current(), AppConstants::AppMarket);
    if (auto* window = qobject_cast<ViewHandler*>(m_view))
        window->afterFirstFrame(this, [this, terminal] { m_advertisements->request(terminal); });
    else
        m_advertisements->request(terminal);
}

void DeviceListManager::appendCards(const QVector<DeviceDataInfo>& cards)
{
    // A reply that arrives after the user switched the cards off adds nothing.
    if (SettingsStore* store = settings()) {
        if (store->getValue(QStringLiteral("HomepageAdDisplay"), true).toString() == QLatin1String("false"))
            return;
    }
    // Removes cards already shown, so that a second reply replaces them and does not double them.
    clearHomeAdInfo();
    for (const DeviceDataInfo& card : cards) {
        m_deviceModel->append(card);
        setAdCount(m_adCount + 1);
    }
}

void DeviceListManager::clearHomeAdInfo()
{
    m_advertisements->cancel();
    // Goes from the last row to the first, because a removal moves the rows behind it up. With
    // cards in rows 2 and 3, a forward loop would remove 2, find the old 3 in its place and step
    // past it.
    for (int row = m_deviceModel->rowCount() - 1; row >= 0; --row) {
        if (m_deviceModel->get(row).value(QStringLiteral("deviceType")).toInt() == DeviceDataInfo::AdvertisementCardType)
            m_deviceModel->removeAtIndex(row);
    }
    setAdCount(0);
}

// ---- invokables and properties

void DeviceListManager::setCurrentPath(QString path)
{
    m_currentPath = path;
}

void DeviceListManager::setIsFilterDevices(bool isFilterDevices)
{
    m_deviceHandler->setFilterDevices(isFilterDevices);
}

DeviceModel* DeviceListManager::deviceModel() const { return m_deviceModel; }
ConfigureManager* DeviceListManager::configureManager() const
{
    return m_configureManager.data();
}

DeviceManager* DeviceListManager::deviceManager() const { return m_deviceManager; }
DevicePairManager* DeviceListManager::pairManager() const { return m_pairManager; }
DeviceRecordSource* DeviceListManager::deviceHandler() const { return m_deviceHandler; }
DeviceRequestQueue* DeviceListManager::readDataHandler() const { return m_readDataHandler; }
HomeAdvertisements* DeviceListManager::advertisements() const { return m_advertisements; }
HeadsetSoftwareInstaller* DeviceListManager::headsetInstaller() const { return m_headsetInstaller; }
AiAssistantManager* DeviceListManager::aiAssistantManager() const { return m_aiAssistantManager; }
QString DeviceListManager::currentPath() const { return m_currentPath; }
int DeviceListManager::currentIndex() const { return m_currentIndex; }

void DeviceListManager::setCurrentIndex(int value)
{
    if (m_currentIndex == value)
        return;
    m_currentIndex = value;
    // Emitted before the reload, so a directly connected receiver that reads productSeries or
    // configType now still gets the values of the previous row.
    emit currentIndexChanged();
    loadDeviceParams();
}

QString DeviceListManager::productSeries() const { return m_productSeries; }

void DeviceListManager::setProductSeries(const QString& value)
{
    if (m_productSeries == value)
        return;
    m_productSeries = value;
    emit productSeriesChanged();
}

int DeviceListManager::configType() const { return m_configType; }

void DeviceListManager::setConfigType(int value)
{
    if (m_configType == value)
        return;
    m_configType = value;
    emit configTypeChanged();
}

int DeviceListManager::adCount() const { return m_adCount; }

void DeviceListManager::setAdCount(int value)
{
    // The count goes up card by card: three cards added to an empty count give three signals, with
    // 1, 2 and 3.
    if (m_adCount == value)
        return;
    m_adCount = value;
    emit adCountChanged();
}
