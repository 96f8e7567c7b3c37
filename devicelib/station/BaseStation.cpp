/*
 * Runs a receiver stand: it asks the stand for its configuration and version, resets it, passes
 * screen operations on to the screen object in use and turns input reports into signals. The two
 * queries hold the protocol's exchange mutex until their result is built, because the reply lies
 * in the shared m_dataBuf. Screen operations reach a screen only after setBaseScreenInit has run
 * on an open station; m_screenLock guards the screen pointer and the list of replaced screens.
 * Reports enter at RecvSlot, which decodes them into a Notice, and handleStatus compares that with
 * the remembered values and signals the differences.
 */
#include "BaseStation.h"

#include "BaseDevicePrivate.h"
#include "BaseProtocol.h"
#include "BaseScreen.h"
#include "Clock.h"
#include "MousePrivate.h"
#include "ProtocolConstants.h"

#include <QDebug>
#include <QMutexLocker>

#include <algorithm>
#include <cstring>

using namespace BaseDevicePrivate;
using namespace MousePrivate;

// The station's own commands, its status notices and the forwarding of the
// screen operations. The lighting is in BaseStationLighting.cpp.

namespace {

// The station's status notice (report 7): the paired mouse as the stand sees it.
constexpr int StatusSize = 19;
// The offsets count from the report id at byte 0.
constexpr int DpiLevelByte = 2;
constexpr int BatteryStateByte = 7;
constexpr int BatteryByte = 8;
constexpr int RateCodeByte = 11;
constexpr int ConfigurationByte = 12;
// The id takes two bytes, the low one first, so byte 14 belongs to it as well.
constexpr int MousePidByte = 13;
// The last byte RecvSlot reads; StatusSize must stay at least one larger.
constexpr int ConnectionByte = 18;
constexpr quint8 ConnectedFlag = 0x80;
constexpr int FirstLightNumber = 1;
constexpr int LastLightNumber = 6;
// Sent as "code" in the custom and internet signals, chosen by ConnectedFlag.
constexpr int MousePresent = 176;
constexpr int MouseAbsent = 179;

// The station's version: "V" and its four parts from reply byte 4 down, dotted.
QString standVersionText(const quint8* reply)
{
    return QStringLiteral("V%1.%2.%3.%4").arg(reply[4]).arg(reply[3]).arg(reply[2]).arg(reply[1]);
}

// Reply bytes of the configuration report and of the version.
constexpr int ScreenFlagByte = 1;
constexpr int NetworkFlagByte = 2;
constexpr int BatteryFlagByte = 3;

} // namespace

// The station starts without a screen. Both strings are kept because setBaseScreenInit needs them
// later to create one.
BaseStation::BaseStation(QString deviceName, QString connectType, QObject* parent)
    : MouseForNordic54(deviceName, connectType, parent)
    , deviceName(deviceName)
    , connectType(connectType)
{
}

BaseStation::~BaseStation()
{
    // A connection with this as its context lasts until the QObject part is destroyed, which is
    // after the lock and the screen pointer used by the two lambdas are gone.
    disconnect(m_screenProtocolLink);
    disconnect(m_screenThreadLink);
    // The screen's command channel uses this station's protocol object, which
    // the device's destructor deletes: a screen that a running operation still
    // holds lets go of it first.
    detachScreens();
    // Only the station's own reference goes here; an operation that still holds a copy keeps the
    // screen object alive, already detached.
    releaseScreen();
}

std::shared_ptr<BaseScreen> BaseStation::currentScreen() const
{
    // Copying a shared_ptr while another thread swaps the same one is a data race, so reading and
    // replacing both take this lock.
    QMutexLocker lock(&m_screenLock);
    return screen;
}

// Detaches the current screen and the replaced ones that are still alive. The current one stays in
// the station, so until releaseScreen runs the operations still go to it and fail there instead of
// falling back to BaseDevice.
void BaseStation::detachScreens()
{
    // Strong copies keep each screen whole until its detachProtocol call has returned.
    QList<std::shared_ptr<BaseScreen>> held;
    {
        QMutexLocker lock(&m_screenLock);
        if (screen)
            held.append(screen);
        for (const std::weak_ptr<BaseScreen>& weak : qAsConst(m_replacedScreens)) {
            // lock() gives null for a screen that its last holder has already deleted; there is
            // nothing left to detach then.
            if (std::shared_ptr<BaseScreen> replaced = weak.lock())
                held.append(std::move(replaced));
        }
        // Each replaced screen still alive is in the local list by now, so none needs tracking any
        // longer.
        m_replacedScreens.clear();
    }
    // Outside the station's lock: each waits for the chain running on it.
    for (const std::shared_ptr<BaseScreen>& each : qAsConst(held))
        each->detachProtocol();
}

void BaseStation::releaseScreen()
{
    // Declared outside the locked block so that, if this is the last reference, the screen is let
    // go of after the mutex is free. A second call just swaps null for null.
    std::shared_ptr<BaseScreen> old;
    {
        QMutexLocker lock(&m_screenLock);
        old.swap(screen);
    }
}

// ---------------------------------------------------------------------------
// The station's own commands

ResultMap BaseStation::getBaseStationConfig()
{
    if (!m_protocol)
        return getReturnResults(QStringLiteral("0"), QStringLiteral("获取底座配置失败！"),
                                QVariantMap());
    // Held to the end of the function: the flags are read from m_dataBuf while the map is built,
    // and another exchange could overwrite them before that.
    QMutexLocker lock(m_protocol->exchangeMutex());
    clearDataBuf();
    // A station without the command (the stands without screen, network or
    // battery) answers -1 and reports all three flags as absent.
    const int result = m_protocol->getBaseStationConfig(m_dataBuf, 1);
    // Only 0 counts as failure here; a negative result goes on to the success answer, unlike in
    // getBaseStandVersion.
    if (result == 0) {
        qDebug() << "getBaseStationConfig Fail! " << false;
        return getReturnResults(QStringLiteral("0"), QStringLiteral("获取底座配置失败！"),
                                QVariantMap());
    }
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获取底座配置成功！"),
                            QVariantMap{{QStringLiteral("isScreen"), int(m_dataBuf[ScreenFlagByte])},
                                        {QStringLiteral("isNet"), int(m_dataBuf[NetworkFlagByte])},
                                        {QStringLiteral("isBattery"),
                                         int(m_dataBuf[BatteryFlagByte])}});
}

// Both a negative and a zero result are failures with code "0"; they differ in what is logged, the
// negative one adding the first buffer byte.
ResultMap BaseStation::getBaseStandVersion()
{
    if (!m_protocol)
        return getReturnResults(QStringLiteral("0"), QStringLiteral("获取版本信息失败！"),
                                QVariantMap());
    QMutexLocker lock(m_protocol->exchangeMutex());
    clearDataBuf();
    const int result = m_protocol->getBaseStandVersion(m_dataBuf, 1);
    if (result < 0) {
        qDebug() << "getFWVersion Error! " << m_dataBuf[0];
        return getReturnResults(QStringLiteral("0"), QStringLiteral("获版本信息失败！"),
                                QVariantMap());
    }
    if (result == 0) {
        qDebug() << "getFWVersion Fail! " << false;
        return getReturnResults(QStringLiteral("0"), QStringLiteral("获取版本信息失败！"),
                                QVariantMap());
    }
    return getReturnResults(QStringLiteral("1"), QStringLiteral("获版本信息成功！"),
                            QVariantMap{{QStringLiteral("Version"), standVersionText(m_dataBuf)}});
}

// Picks the parser for a receiver version reply by comparing the two command headers: equal
// headers mean that the reply has the stand's layout.
QString BaseStation::receiverVersionText(const quint8* reply) const
{
    using namespace ProtocolConstants;
    const QByteArray standVersion = m_protocol ? m_protocol->commandHeader(CmdStandVersion)
                                               : QByteArray();
    // The check for empty covers a missing protocol object, and it keeps two empty headers from
    // counting as a match.
    if (!standVersion.isEmpty() && standVersion == m_protocol->commandHeader(CmdDgVersion))
        return standVersionText(reply);
    return MouseForNordic54::receiverVersionText(reply);
}

// The wait and emitResDefaultSet follow a failed reset too, also without a protocol object, so
// only the return value tells whether the reset went through. The caller's thread is blocked for
// the ResetSettleMs of 1000 ms.
bool BaseStation::resStationDefaultSet()
{
    const bool result = m_protocol && m_protocol->resStationDefaultSet();
    if (!result)
        qDebug() << "resStationDefaultSet Fail! ";
    Clock::current().sleepMs(ResetSettleMs);
    emit emitResDefaultSet();
    return result;
}

// Creates a screen, connects its signals, then publishes it, so no upload can start through the
// station before its result has a receiver. Calling it again replaces the screen and renews both
// lifetime links. It needs an open protocol object, since the screen and the destroyed link both
// use it.
void BaseStation::setBaseScreenInit()
{
    if (!m_protocol) {
        qDebug() << "setBaseScreenInit: the station is not open";
        return;
    }
    // A new screen object replaces the old one; the old one, and its upload
    // worker, go when the request worker's operation on it (if any) has ended.
    std::shared_ptr<BaseScreen> fresh = BaseScreen::create(m_protocol, deviceName, connectType);
    connect(fresh.get(), &BaseScreen::signalUpdateCompleted, this,
            [this] { emit updatePictureCompleted(); });
    connect(fresh.get(), &BaseScreen::signalUpdateFailed, this,
            [this](int code, const QString& msg) { emit updatePictureFailed(code, msg); });
    {
        QMutexLocker lock(&m_screenLock);
        // After the swap the local pointer holds the previous screen, or null on the first call.
        fresh.swap(screen);
        // The list stores weak pointers, so remembering a replaced screen does not prolong its
        // life.
        if (fresh)
            m_replacedScreens.append(fresh);
        // Drops the entries of screens deleted meanwhile, so the list does not grow with each
        // replacement.
        m_replacedScreens.erase(std::remove_if(m_replacedScreens.begin(), m_replacedScreens.end(),
                                               [](const std::weak_ptr<BaseScreen>& weak) {
                                                   return weak.expired();
                                               }),
                                m_replacedScreens.end());
    }
    // Lets go of the previous screen outside the lock, since this may be the last reference to it.
    fresh.reset();
    // Closing the device ends its transfer thread and then deletes the protocol
    // object the screen talks through. The thread's end comes first and runs
    // while the protocol object is still whole, so the screens let go of it
    // there; the station lets go of its screen when the protocol object goes.
    disconnect(m_screenProtocolLink);
    // Without these two calls a second initialisation would leave the earlier links in place and
    // each closing would run the handlers twice.
    disconnect(m_screenThreadLink);
    // A direct connection runs in the thread that emits finished, before the emit returns. A
    // queued one would wait for the station's event loop, by which time the protocol object could
    // be gone.
    if (m_thread)
        m_screenThreadLink = connect(m_thread, &QThread::finished, this,
                                     [this] { detachScreens(); }, Qt::DirectConnection);
    // Direct for the same reason: destroyed is emitted from the protocol object's destructor. From
    // here on the screen pointer is null and the operations use the BaseDevice versions.
    m_screenProtocolLink = connect(m_protocol, &QObject::destroyed, this,
                                   [this] { releaseScreen(); }, Qt::DirectConnection);
}

// Returns true while the station holds a screen and false when it holds none.
bool BaseStation::isBaseScreenNull()
{
    return currentScreen() != nullptr;
}

// ---------------------------------------------------------------------------
// Screen operations, forwarded to the screen's command channel

bool BaseStation::sendPictureInfo(QString path, unsigned int pictureId)
{
    // The test and the call use one copy. Asking currentScreen twice could find a screen the first
    // time and null the second. The forwarding methods below follow the same pattern.
    const std::shared_ptr<BaseScreen> current = currentScreen();
    // Without a screen the qualified call runs the BaseDevice version directly, passing over
    // virtual dispatch. The outcome of an upload arrives later, through the signals connected in
    // setBaseScreenInit.
    return current ? current->sendPictureInfo(path, pictureId) : BaseDevice::sendPictureInfo(path, pictureId);
}

bool BaseStation::setIntervalTime(int value)
{
    const std::shared_ptr<BaseScreen> current = currentScreen();
    return current ? current->setIntervalTime(value) : BaseDevice::setIntervalTime(value);
}

bool BaseStation::inTestMode()
{
    const std::shared_ptr<BaseScreen> current = currentScreen();
    return current ? current->inTestMode() : BaseDevice::inTestMode();
}

bool BaseStation::inScreenUpdateMode()
{
    const std::shared_ptr<BaseScreen> current = currentScreen();
    return current ? current->inScreenUpdateMode() : BaseDevice::inScreenUpdateMode();
}

ResultMap BaseStation::getScreenVersion()
{
    const std::shared_ptr<BaseScreen> current = currentScreen();
    return current ? current->getScreenVersion() : BaseDevice::getScreenVersion();
}

ResultMap BaseStation::getScreenIsBootloader()
{
    const std::shared_ptr<BaseScreen> current = currentScreen();
    return current ? current->getScreenIsBootloader() : BaseDevice::getScreenIsBootloader();
}

bool BaseStation::setScreenSelfTest()
{
    const std::shared_ptr<BaseScreen> current = currentScreen();
    // No BaseDevice fallback here or in setLightTest: without a screen the answer is false.
    return current && current->setScreenSelfTest();
}

bool BaseStation::setLightTest()
{
    const std::shared_ptr<BaseScreen> current = currentScreen();
    return current && current->setLightTest();
}

bool BaseStation::setScreenLight(int brightness)
{
    const std::shared_ptr<BaseScreen> current = currentScreen();
    return current ? current->setScreenLight(brightness) : BaseDevice::setScreenLight(brightness);
}

int BaseStation::getScreenLight()
{
    const std::shared_ptr<BaseScreen> current = currentScreen();
    return current ? current->getScreenLight() : BaseDevice::getScreenLight();
}

bool BaseStation::endScreenUpdate()
{
    const std::shared_ptr<BaseScreen> current = currentScreen();
    return current ? current->endScreenUpdate() : BaseDevice::endScreenUpdate();
}

bool BaseStation::setHomeBackground(int index)
{
    const std::shared_ptr<BaseScreen> current = currentScreen();
    return current ? current->setHomeBackground(index) : BaseDevice::setHomeBackground(index);
}

ResultMap BaseStation::getHomeBackground()
{
    const std::shared_ptr<BaseScreen> current = currentScreen();
    return current ? current->getHomeBackground() : BaseDevice::getHomeBackground();
}

ResultMap BaseStation::getPlayOrder()
{
    const std::shared_ptr<BaseScreen> current = currentScreen();
    return current ? current->getPlayOrder() : BaseDevice::getPlayOrder();
}

// The list and the count are passed on as they come; the station does not compare them with each
// other or with PictureSlotCount.
bool BaseStation::setPlayOrder(QVariantList order, int count)
{
    const std::shared_ptr<BaseScreen> current = currentScreen();
    return current ? current->setPlayOrder(order, count) : BaseDevice::setPlayOrder(order, count);
}

bool BaseStation::setImageName(int slot, QString name)
{
    const std::shared_ptr<BaseScreen> current = currentScreen();
    return current ? current->setImageName(slot, name) : BaseDevice::setImageName(slot, name);
}

ResultMap BaseStation::getImageName()
{
    const std::shared_ptr<BaseScreen> current = currentScreen();
    return current ? current->getImageName() : BaseDevice::getImageName();
}

bool BaseStation::deleteImage(int slot)
{
    const std::shared_ptr<BaseScreen> current = currentScreen();
    return current ? current->deleteImage(slot) : BaseDevice::deleteImage(slot);
}

bool BaseStation::setReplacement()
{
    const std::shared_ptr<BaseScreen> current = currentScreen();
    return current ? current->setReplacement() : BaseDevice::setReplacement();
}

ResultMap BaseStation::getScreenCvtTime()
{
    const std::shared_ptr<BaseScreen> current = currentScreen();
    return current ? current->getScreenCvtTime() : BaseDevice::getScreenCvtTime();
}

bool BaseStation::setScreenCvtTime(int index, int time)
{
    const std::shared_ptr<BaseScreen> current = currentScreen();
    return current ? current->setScreenCvtTime(index, time) : BaseDevice::setScreenCvtTime(index, time);
}

// ---------------------------------------------------------------------------
// Notices

int BaseStation::rateIndexOf(quint8 code)
{
    // The table maps the code in the report to an index into ReturnRateHz, not to a rate in Hz.
    auto it = m_returnRateIndex.constFind(code);
    if (it == m_returnRateIndex.constEnd()) {
        m_returnRateIndex.insert(code, 0);
        return 0;
    }
    // The clamp keeps the index inside ReturnRateHz, which handleStatus reads without a check of
    // its own.
    return std::clamp(it.value(), 0, int(std::size(ReturnRateHz)) - 1);
}

// Both keys are put in even if the record lacks them; they then hold an empty string and 0.
void BaseStation::addOldDevice(QVariantMap& map) const
{
    map.insert(QStringLiteral("OldName"), m_deviceInfo.value(QStringLiteral("OldName")).toString());
    map.insert(QStringLiteral("OldDeviceType"),
               m_deviceInfo.value(QStringLiteral("OldDeviceType")).toInt());
}

void BaseStation::handleStatus(const Notice& notice, const std::function<QString()>& configName,
                               const std::function<bool()>& loadDpiLists)
{
    // Levels count from 1 while the DPI lists are indexed from 0: dpiIndex 2 is level 3.
    const int level = notice.dpiIndex + 1;
    // -1 means that nothing is remembered yet, so a first notice raises no change signal. A new
    // configuration brings its own DPI level and rate, so those are not signalled separately:
    // going from configuration 0, level 2 to configuration 1, level 3 emits emitConfigChange
    // alone.
    if (m_curConfigId != -1 && m_curConfigId != notice.configuration) {
        Clock::current().sleepMs(ConfigChangePauseMs);
        // configName() is called only on this path and after the pause, so a notice without a
        // configuration change never pays for the lookup.
        emit emitConfigChange({{QStringLiteral("DeviceName"), m_deviceName},
                               {QStringLiteral("CurConfigID"), notice.configuration},
                               {QStringLiteral("ConfigName"), configName()}});
    } else {
        // The loader runs only if no lists are held. Its success alone is not enough: the lists
        // are read from m_dpiListInfo afterwards, and the size check below drops an index that
        // they do not cover.
        if (m_curDpiLevel != -1 && m_curDpiLevel != level
            && (!m_dpiListInfo.isEmpty() || loadDpiLists())) {
            const QVariantList listX = m_dpiListInfo.value(QStringLiteral("DPIListX")).toList();
            const QVariantList listY = m_dpiListInfo.value(QStringLiteral("DPIListY")).toList();
            if (notice.dpiIndex < listX.size() && notice.dpiIndex < listY.size())
                emit emitDpiChange({{QStringLiteral("DeviceName"), m_deviceName},
                                    {QStringLiteral("DpiLevel"), level},
                                    {QStringLiteral("DpiX"), listX.at(notice.dpiIndex)},
                                    {QStringLiteral("DpiY"), listY.at(notice.dpiIndex)}});
        }
        // This signal carries the rate in Hz, whereas "ReturnRate" in the map further down is the
        // index.
        if (m_curReturnRate != -1 && m_curReturnRate != notice.rateIndex)
            emit emitReturnRateChange({{QStringLiteral("DeviceName"), m_deviceName},
                                       {QStringLiteral("ReturnRate"),
                                        ReturnRateHz[notice.rateIndex]}});
    }
    // Remembered even if a change could not be signalled, so a DPI change whose lists failed to
    // load is not tried again by the next equal notice.
    m_curConfigId = notice.configuration;
    m_curDpiLevel = level;
    m_curReturnRate = notice.rateIndex;

    // Values above BatteryFull are capped before they become text.
    const QString batteryText = QString::number(std::min(notice.battery, BatteryFull));
    QVariantMap map{{QStringLiteral("Electricity"), batteryText},
                    {QStringLiteral("BatStatus"), notice.batteryState},
                    {QStringLiteral("DpiCurrentLevel"), level},
                    {QStringLiteral("CurConfigID"), notice.configuration},
                    {QStringLiteral("DeviceName"), m_deviceName},
                    {QStringLiteral("ReturnRate"), notice.rateIndex},
                    {QStringLiteral("code"), notice.code},
                    {QStringLiteral("MousePid"), notice.mousePid}};
    addOldDevice(map);
    emit emitBattreyChange(batteryText);
    emit emitCustomChange(map);
    emit emitInternetChange(map);
}

void BaseStation::RecvSlot(const QByteArray& report)
{
    // The id and the byte after it are the least that either kind of report needs.
    if (report.size() < 2)
        return;
    const quint8 id = quint8(report.at(0));
    if (id == LightReportId) {
        const int number = quint8(report.at(1));
        // Numbers outside 1 to 6, such as 0 or 7, are dropped without a signal.
        if (number >= FirstLightNumber && number <= LastLightNumber)
            emit emitLightChange(number);
        return;
    }
    if (id != StatusReportId)
        return;
    // A report shorter than 19 bytes leaves the rest at zero, and the surplus of a longer one is
    // ignored. Without byte 18, for instance, the code becomes MouseAbsent.
    unsigned char bytes[StatusSize] = {};
    std::memcpy(bytes, report.constData(), size_t(std::min<int>(report.size(), StatusSize)));
    Notice notice;
    notice.dpiIndex = bytes[DpiLevelByte];
    notice.batteryState = bytes[BatteryStateByte];
    notice.battery = bytes[BatteryByte];
    notice.rateIndex = rateIndexOf(bytes[RateCodeByte]);
    notice.configuration = bytes[ConfigurationByte];
    // Bytes 0x34 and 0x12 at offsets 13 and 14 give 0x1234.
    notice.mousePid = bytes[MousePidByte] | (bytes[MousePidByte + 1] << 8);
    notice.code = (bytes[ConnectionByte] & ConnectedFlag) ? MousePresent : MouseAbsent;
    const int configuration = notice.configuration;
    handleStatus(
        notice, [this, configuration] { return getConfigName(configuration); },
        [this, configuration] {
            // The call takes the configuration counted from 1, the notice counts from 0. It comes
            // before the DPI query so that the lists belong to the reported configuration.
            getCurConfigAdd(configuration + 1);
            return getDPIListInfo().value(QStringLiteral("code")).toString()
                != QLatin1String("0");
        });
}
