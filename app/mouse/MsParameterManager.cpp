/*
 * Keeps a page's view of one mouse's settings and of the desktop's pointer and wheel, and carries
 * changes both ways. A change from the page goes through writeThen to the mouse, and only an
 * accepted one reaches the property and, for most parameters, the profile. Values read back enter
 * through the same setters with flag false, so they update properties without being written out
 * again. loadInfo starts a read: it fills the connection, name and chip type first, since
 * onParameterListInfo and getReturnRate depend on them when the answer arrives. Marks in
 * m_writesDuringRead keep an answer already under way from replacing a value the user has just
 * written.
 */
#include "MsParameterManager.h"

#include "ReadDataHandler.h"
#include "VariantMaps.h"
#include "ViewHandler.h"

#include "BaseDevice.h"
#include "ConfigManager.h"
#include "DeviceProfile.h"
#include "LinuxPointerSettings.h"
#include "PointerCenter.h"
#include "PromptManager.h"

#include <QDebug>
#include <QJsonObject>

using namespace VariantMaps;

namespace {

// Replies of the device are maps that hold a result code under CodeKey and the values in a nested
// map under DataKey. A key missing from the nested map reads as 0, false or empty, so the code has
// to be checked wherever a failed read must not pass for real values.
const QString DataKey = QStringLiteral("DataMap");
const QString Success = QStringLiteral("1");

// The lift-off distances of the generic mouse, in millimetres.
QVariantList defaultSilentHeights()
{
    // Counting whole tenths and dividing gives each entry as the double nearest its decimal: 13 /
    // 10.0 is exactly what the literal 1.3 is. Adding 0.1 repeatedly would pile up rounding
    // errors. The list has 11 entries, 1.0 at index 0 to 2.0 at index 10, and that index is what
    // the mouse is given.
    QVariantList heights;
    for (int tenth = 10; tenth <= 20; ++tenth)
        heights.append(tenth / 10.0);
    return heights;
}

} // namespace

// Lets one routine serve all plain integer parameters. It holds nothing but pointers, so copying
// it into a callback that outlives the call is cheap. The failure text is marked with QT_TR_NOOP
// and translated only when shown, so it follows the language in use at that moment.
struct MsParameterManager::DeviceParameter
{
    bool (BaseDevice::*apply)(int);
    const char* profileKey;
    const char* failureText;
    int MsParameterManager::*member;
    void (MsParameterManager::*changed)();
};

MsParameterManager::MsParameterManager(BaseDevice* device, PromptManager* prompt, QObject* parent,
                                       PointerSettings* pointerSettings)
    : QObject(parent)
    , m_device(device)
    , m_prompt(prompt)
    , m_pointerSettings(pointerSettings)
{
    // After this block m_pointerSettings is never null, which pointer() relies on. Settings passed
    // in stay the caller's and must outlive this object; only the fallback is owned here.
    if (!m_pointerSettings) {
        m_ownPointerSettings = std::make_unique<LinuxPointerSettings>();
        m_pointerSettings = m_ownPointerSettings.get();
    }
    // Flag false matters here: nothing may be written to the mouse while the object is being
    // built. These values equal the member initialisers in the class, so store finds no difference
    // and emits nothing. Whoever changes a default has to change it in both places, as the value
    // here wins.
    setMotionSync(0, false);
    setLinearCorrection(0, false);
    setRippleCorrection(0, false);
    setGlassOver(0, false);
    setSensorAngle(0, false);
    setSilentHeight(-1, false);
    setBtnPressDelay(2, false);
    setBtnLiftDelay(8, false);
    setWheelScrollLine(1, false);
    setSilentHeightList(defaultSilentHeights());
    readPointerAbilities();
    if (m_device)
        connect(m_device.data(), &BaseDevice::emitCustomChange, this, &MsParameterManager::slot_CustomChange);
}

MsParameterManager::~MsParameterManager()
{
    // The device can outlive this object. Cutting the connection here, before the members are
    // destroyed, means no report can reach a half-destroyed manager; QObject's own destructor
    // would do it only afterwards. The QPointer is null if the device went first.
    if (m_device)
        disconnect(m_device.data(), &BaseDevice::emitCustomChange, this, &MsParameterManager::slot_CustomChange);
}

PointerSettings& MsParameterManager::pointer() const
{
    return *m_pointerSettings;
}

// Runs again on each loadInfo, so a desktop whose abilities have changed is noticed. The wheel
// counts as settable only when both line and page scrolling are, because setWheelScrollType
// switches between the two.
void MsParameterManager::readPointerAbilities()
{
    const bool speed = pointer().canSet(PointerSettings::Setting::PointerSpeed);
    const bool wheel = pointer().canSet(PointerSettings::Setting::WheelScrollLines)
        && pointer().canSet(PointerSettings::Setting::WheelScrollPage);
    if (speed != m_canSetMouseSpeed) {
        m_canSetMouseSpeed = speed;
        emit canSetMouseSpeedChanged();
    }
    if (wheel != m_canSetWheelScroll) {
        m_canSetWheelScroll = wheel;
        emit canSetWheelScrollChanged();
    }
}

// ---- helpers

void MsParameterManager::store(int& member, int value, void (MsParameterManager::*changed)())
{
    // An unchanged value emits nothing, which keeps bindings that write back what they read from
    // going round in circles.
    if (member == value)
        return;
    member = value;
    // `changed` points to a signal, and emitting it is an ordinary member call. The member is set
    // first so that a slot reading the property sees the new value.
    emit(this->*changed)();
}

void MsParameterManager::showError(const QString& text) const
{
    if (m_prompt)
        m_prompt->showPrompt(QStringLiteral("error"), text, PromptMs);
}

void MsParameterManager::saveToProfile(const QString& key, const QVariant& value)
{
    // The key serves twice, as the name passed to saveConfig and as the single entry of the map.
    // Without a configuration manager the value is not saved and no prompt appears.
    if (ConfigManager* config = PointerCenter::getInstance()->getConfigManager())
        config->saveConfig(key, {{key, value}});
}

// With flag true the value goes to the mouse even if the property already holds it, since the
// comparison is made only in store. The value is passed on as given, without a range check.
void MsParameterManager::applyDeviceParameter(const DeviceParameter& parameter, int value, bool flag)
{
    if (!flag) {
        store(this->*parameter.member, value, parameter.changed);
        return;
    }
    // The first callback may run on the worker's thread, so it captures just the setter and the
    // value and leaves this object alone. The second runs on this object's thread and may touch
    // members.
    writeThen([apply = parameter.apply, value](BaseDevice* device) { return (device->*apply)(value); },
              [this, parameter, value](bool accepted) {
                  if (!accepted) {
                      showError(tr(parameter.failureText));
                      return;
                  }
                  saveToProfile(QString::fromLatin1(parameter.profileKey), value);
                  // The member's address is the mark's identity, and applyParameterList asks with
                  // the same address. Without the mark, an answer read before this write would put
                  // the old value back into the property.
                  m_writesDuringRead.written(&(this->*parameter.member));
                  store(this->*parameter.member, value, parameter.changed);
              });
}

// `then` can run before this returns: at once with false when there is no device, and also when
// there is no worker and the mouse is written directly. Callers therefore do nothing after the
// call that counts on the result still being open. A missing device thus ends in the same prompt
// as a refusal.
void MsParameterManager::writeThen(std::function<bool(BaseDevice*)> write, std::function<void(bool)> then)
{
    if (!m_device) {
        then(false);
        return;
    }
    ReadDataHandler::runWriteOn(m_worker, m_device, this, std::move(write), std::move(then));
}

void MsParameterManager::setWorker(ReadDataHandler* worker)
{
    m_worker = worker;
}

// ---- mouse parameters

void MsParameterManager::setMotionSync(int value, bool flag)
{
    // Built once, on the first call, and shared by later ones. The setters below differ only in
    // this table; the profile key is the name under which the value is saved, so renaming one
    // would orphan values already stored.
    static const DeviceParameter parameter{
        &BaseDevice::setMotionSync, "motionSync", QT_TR_NOOP("Failed to set Motion Sync"),
        &MsParameterManager::m_motionSync, &MsParameterManager::motionSyncChanged};
    applyDeviceParameter(parameter, value, flag);
}

void MsParameterManager::setLinearCorrection(int value, bool flag)
{
    static const DeviceParameter parameter{
        &BaseDevice::setLinearCorrection, "linear", QT_TR_NOOP("Failed to set Linear Correction"),
        &MsParameterManager::m_linearCorrection, &MsParameterManager::linearCorrectionChanged};
    applyDeviceParameter(parameter, value, flag);
}

void MsParameterManager::setRippleCorrection(int value, bool flag)
{
    static const DeviceParameter parameter{
        &BaseDevice::setRippleCorrection, "ripple", QT_TR_NOOP("Failed to set Ripple Correction"),
        &MsParameterManager::m_rippleCorrection, &MsParameterManager::rippleCorrectionChanged};
    applyDeviceParameter(parameter, value, flag);
}

void MsParameterManager::setGlassOver(int value, bool flag)
{
    static const DeviceParameter parameter{
        &BaseDevice::setGlassOver, "glassOver", QT_TR_NOOP("Failed to set Glass Over"),
        &MsParameterManager::m_glassOver, &MsParameterManager::glassOverChanged};
    applyDeviceParameter(parameter, value, flag);
}

void MsParameterManager::setSensorAngle(int value, bool flag)
{
    static const DeviceParameter parameter{
        &BaseDevice::setSensorAngle, "sensorAngle", QT_TR_NOOP("Failed to set Sensor Angle"),
        &MsParameterManager::m_sensorAngle, &MsParameterManager::sensorAngleChanged};
    applyDeviceParameter(parameter, value, flag);
}

void MsParameterManager::setBtnPressDelay(int ms, bool flag)
{
    static const DeviceParameter parameter{
        &BaseDevice::setBtnPressDelay, "btnPressDelay", QT_TR_NOOP("Failed to set BtnPress Delay"),
        &MsParameterManager::m_buttonPressDelay, &MsParameterManager::buttonPressDelayChanged};
    applyDeviceParameter(parameter, ms, flag);
}

void MsParameterManager::setBtnLiftDelay(int ms, bool flag)
{
    static const DeviceParameter parameter{
        &BaseDevice::setBtnLiftDelay, "btnLiftDelay", QT_TR_NOOP("Failed to set BtnLift Delay"),
        &MsParameterManager::m_btnLiftDelay, &MsParameterManager::btnLiftDelayChanged};
    applyDeviceParameter(parameter, ms, flag);
}

// The property is a bool while the member and the device setter use an int, so an assignment from
// the page arrives as 0 or 1 and the getter reports anything but 0 as on.
void MsParameterManager::setWireless8kSwitch(int value, bool flag)
{
    static const DeviceParameter parameter{
        &BaseDevice::setWireless8KSwitch, "wireless8KSwitch", QT_TR_NOOP("Failed to set Wireless8KSwitch"),
        &MsParameterManager::m_wireless8kSwitch, &MsParameterManager::wireless8kSwitchChanged};
    applyDeviceParameter(parameter, value, flag);
}

// The one-argument forms are what the properties name as WRITE, so assigning a property from the
// page writes the mouse. Code that only reports a value must use the two-argument form with false.
void MsParameterManager::setMotionSync(int value) { setMotionSync(value, true); }
void MsParameterManager::setLinearCorrection(int value) { setLinearCorrection(value, true); }
void MsParameterManager::setRippleCorrection(int value) { setRippleCorrection(value, true); }
void MsParameterManager::setGlassOver(int value) { setGlassOver(value, true); }
void MsParameterManager::setSensorAngle(int value) { setSensorAngle(value, true); }
void MsParameterManager::setBtnPressDelay(int ms) { setBtnPressDelay(ms, true); }
void MsParameterManager::setBtnLiftDelay(int ms) { setBtnLiftDelay(ms, true); }
void MsParameterManager::setWireless8kSwitch(int value) { setWireless8kSwitch(value, true); }

// The value is a position in silentHeightList, not a distance: with the default list, index 5
// means 1.5 mm. It starts at -1, meaning no entry chosen.
void MsParameterManager::setSilentHeight(int index, bool flag)
{
    if (!flag) {
        store(m_silentHeight, index, &MsParameterManager::silentHeightChanged);
        return;
    }
    writeThen([index](BaseDevice* device) { return device->setSilentHeight(index); }, [this, index](bool accepted) {
        if (!accepted) {
            showError(tr("Failed to set Silent Height"));
            return;
        }
        m_writesDuringRead.written(&m_silentHeight);
        store(m_silentHeight, index, &MsParameterManager::silentHeightChanged);
    });
}

void MsParameterManager::setSilentHeight(int index) { setSilentHeight(index, true); }

// Turns a distance into its list index, because the mouse takes the index while the profile keeps
// the millimetres. For example, 1.1 + 0.1 + 0.1 gives 1.3000000000000003, which matches the
// default entry 1.3 at index 3; the mouse gets 3 and the profile 1.3.
void MsParameterManager::wirteSlientHeight(double value)
{
    int index = -1;
    for (int i = 0; i < m_silentHeightList.size(); ++i) {
        bool numeric = false;
        // Entries that are not numbers are skipped, since they would otherwise read as 0.
        // qFuzzyCompare is relative and cannot match against zero, hence the separate null test
        // for a 0 entry.
        const double entry = m_silentHeightList.at(i).toDouble(&numeric);
        // A distance reached by adding or taking away 0.1 steps lands a rounding
        // error away from its entry.
        if (numeric && (qFuzzyCompare(entry, value) || (qFuzzyIsNull(entry) && qFuzzyIsNull(value)))) {
            index = i;
            break;
        }
    }
    // A distance that is not listed ends here with the prompt, so -1 is never sent to the mouse.
    if (index < 0 || !m_device) {
        showError(tr("Failed to set Silent Height"));
        return;
    }
    // The profile keeps the distance as listed, not the rounding error of the step.
    const double listed = m_silentHeightList.at(index).toDouble();
    writeThen([index](BaseDevice* device) { return device->setSilentHeight(index); },
              [this, index, listed](bool accepted) {
                  if (!accepted) {
                      showError(tr("Failed to set Silent Height"));
                      return;
                  }
                  // Flag false, because the mouse already has the value; true would write it a
                  // second time.
                  setSilentHeight(index, false);
                  m_writesDuringRead.written(&m_silentHeight);
                  saveToProfile(QStringLiteral("silentHeight"), listed);
              });
}

void MsParameterManager::setReturnRate(int index, bool flag)
{
    if (!flag) {
        store(m_returnRate, index, &MsParameterManager::returnRateChanged);
        return;
    }
    // The first argument names the connection; the mouse sets both rates alike.
    const bool wired = m_wired;
    // The connection is taken when the change is asked for. If m_wired changes while the write
    // waits, the write and its failure text still speak of the same connection: 0 for wired, 1 for
    // wireless.
    writeThen([wired, index](BaseDevice* device) { return device->setReturnRate(wired ? 0 : 1, index); },
              [this, wired, index](bool accepted) {
                  if (!accepted) {
                      showError(wired ? tr("Failed to set wired rate of return")
                                      : tr("Failed to set wireless rate of return"));
                      return;
                  }
                  saveToProfile(QStringLiteral("returnRate"), index);
                  store(m_returnRate, index, &MsParameterManager::returnRateChanged);
              });
}

void MsParameterManager::setReturnRate(int index) { setReturnRate(index, true); }

// Reads on the calling thread, not through the worker. m_wired decides which of the two rates is
// shown, so it has to be current before this runs. On failure the rate property keeps its last
// value.
bool MsParameterManager::getReturnRate()
{
    if (!m_device)
        return false;
    const QVariantMap result = m_device->getReturnRate();
    const QVariantMap data = result.value(DataKey).toMap();
    // A failed read has no data and so turns the switch off.
    setWireless8kSwitch(data.value(QStringLiteral("Wireless8KSwitch")).toInt(), false);
    if (result.value(CodeKey).toString() != Success) {
        showError(tr("Failed to get Return Rate"));
        return false;
    }
    const QString rateKey = m_wired ? QStringLiteral("WiredReturnRate") : QStringLiteral("WirelessReturnRate");
    setReturnRate(data.value(rateKey).toInt(), false);
    return true;
}

// Calls the device directly on this thread and has no flag form. Without a device the property
// still changes.
void MsParameterManager::setDcSwitchState(bool newDcSwitchState)
{
    if (m_dcSwitchState == newDcSwitchState)
        return;
    m_dcSwitchState = newDcSwitchState;
    if (m_device)
        m_device->setDCSwitch(newDcSwitchState ? 1 : 0);
    emit dcSwitchStateChanged();
}

// The mouse reports a change it has already made, so the rate is taken with flag false and not
// sent back. The key is checked first because a report about something else would read as rate 0.
void MsParameterManager::slot_CustomChange(QVariantMap customData)
{
    const QString key = QStringLiteral("ReturnRate");
    if (!customData.contains(key))
        return;
    const int rate = customData.value(key).toInt();
    if (rate != m_returnRate)
        setReturnRate(rate, false);
}

// ---- reading the mouse

bool MsParameterManager::applyParameterList(const QVariantMap& retMap, const WritesDuringRead& writes)
{
    // A failed read leaves before any property is touched; otherwise the missing entries would
    // reset them all to 0.
    if (retMap.value(CodeKey).toString() != Success) {
        showError(tr("Failed to obtain parameter list information"));
        return false;
    }
    const QVariantMap data = retMap.value(DataKey).toMap();
    // The combined read answers the angle's byte unsigned.
    const int angle = int(qint8(quint8(data.value(QStringLiteral("SensorAngle")).toInt() & 0xFF)));
    // A parameter the user wrote while this read was under way keeps the written value; the others
    // take the answer. A parameter added here needs its written() call in the setter, with the
    // same member address.
    if (writes.takes(&m_motionSync))
        setMotionSync(data.value(QStringLiteral("MotionSync")).toInt(), false);
    if (writes.takes(&m_linearCorrection))
        setLinearCorrection(data.value(QStringLiteral("Linear")).toInt(), false);
    if (writes.takes(&m_rippleCorrection))
        setRippleCorrection(data.value(QStringLiteral("Ripple")).toInt(), false);
    if (writes.takes(&m_glassOver))
        setGlassOver(data.value(QStringLiteral("GlassOver")).toInt(), false);
    // The angle is a signed byte sent as 0 to 255: 251 becomes -5, while 5 stays 5. Without the
    // conversion a negative angle would show as a large positive one.
    if (writes.takes(&m_sensorAngle))
        setSensorAngle(angle, false);
    if (writes.takes(&m_silentHeight))
        setSilentHeight(data.value(QStringLiteral("SilentHeight")).toInt(), false);
    if (writes.takes(&m_buttonPressDelay))
        setBtnPressDelay(data.value(QStringLiteral("BtnPressDelay")).toInt(), false);
    if (writes.takes(&m_btnLiftDelay))
        setBtnLiftDelay(data.value(QStringLiteral("BtnLiftDelay")).toInt(), false);
    return true;
}

// Asks and applies in one go on this thread, so it uses an empty set of marks and takes every
// value. Without a device it returns false and shows no prompt.
bool MsParameterManager::getParameterListInfo()
{
    if (!m_device)
        return false;
    return applyParameterList(m_device->getParameterListInfo());
}

void MsParameterManager::onParameterListInfo(QVariantMap retMap)
{
    // The marks are needed until the answer has been applied, so the read is closed only after
    // this line. The rate is read separately, even if the parameter read failed, unless the chip
    // type rules it out.
    applyParameterList(retMap, m_writesDuringRead);
    m_writesDuringRead.answered();
    if (m_chipType != NoRateReadChip)
        getReturnRate();
}

void MsParameterManager::loadInfo(int pageIndex)
{
    Q_UNUSED(pageIndex);
    if (m_device) {
        const QVariantMap support = m_device->getSupportParameterInfo();
        setSupGlassOver(support.value(DataKey).toMap().value(QStringLiteral("supGlassOver")).toBool());
    }

    // The desktop's settings do not depend on a mouse, so they are read before the check that
    // leaves without one.
    readPointerAbilities();
    loadSystemMouseSettings();
    if (!m_device)
        return;

    const QVariantMap info = m_device->getDeviceInfo();
    // Anything but exactly "wired", including a missing entry, counts as wireless. This and the
    // chip type must be set before the request below, as the handling of its answer uses both.
    setWired(info.value(QStringLiteral("ConnectType")).toString() == QLatin1String("wired"));
    setDeviceName(info.value(QStringLiteral("DeviceName")).toString());
    setChipType(info.value(QStringLiteral("ChipType")).toInt());
    const QVariantMap heights = m_device->getSupportParameterInfo();
    // If the query fails, the list in place stays, at first the default one, so distances can
    // still be matched.
    if (heights.value(CodeKey).toInt() == 1)
        setSilentHeightList(heights.value(DataKey).toMap().value(QStringLiteral("silentHeightList")).toList());

    // Has to come before the request goes out: a write accepted from here on may be newer than
    // what the answer carries.
    m_writesDuringRead.readAsked();
    emit emitGetMsParameterInfoList();

    QJsonObject profile;
    QString parseError;
    // Looks the profile up by the device name set above. A failure is only logged, and the product
    // series keeps its former value.
    if (!DeviceProfile::load(m_deviceName, &profile, &parseError)) {
        qDebug().noquote() << "Loading the product series failed:" << DeviceProfile::resourcePath(m_deviceName)
                           << parseError;
        return;
    }
    setProductSeries(profile.value(QStringLiteral("productSeries")).toString());
}

// ---- the desktop's pointer and wheel

void MsParameterManager::setMouseSpeed(int speed, bool flag)
{
    // The desktop's scale has no speed outside 1 to 20; a value beyond it is
    // never handed on, not even for a moment.
    if (flag) {
        // The clamped value is also the one stored, so asking for 25 sets and shows 20. With flag
        // false the value is stored as read.
        speed = PointerSettings::clampedPointerSpeed(speed);
        if (!pointer().setPointerSpeed(speed)) {
            showError(tr("Failed to set Windows pointer speed"));
            return;
        }
    }
    store(m_mouseSpeed, speed, &MsParameterManager::mouseSpeedChanged);
}

void MsParameterManager::setMouseSpeed(int speed) { setMouseSpeed(speed, true); }

void MsParameterManager::setWheelScrollLine(int lines, bool flag)
{
    if (flag) {
        lines = PointerSettings::clampedWheelScrollLines(lines);
        // The wheel reports nothing back; the next read of the desktop shows
        // what it took.
        pointer().setWheelScrollLines(lines);
    }
    // The property takes the clamped count right away, without knowing whether the desktop
    // accepted it.
    store(m_wheelScrollLine, lines, &MsParameterManager::wheelScrollLineChanged);
}

void MsParameterManager::setWheelScrollLine(int lines) { setWheelScrollLine(lines, true); }

// Type 1 is scrolling by page and any other value scrolling by lines, which starts again at
// DefaultWheelLines.
void MsParameterManager::setWheelScrollType(int Type, bool flag)
{
    if (flag) {
        if (Type == 1)
            pointer().setWheelScrollPage();
        else
            pointer().setWheelScrollLines(DefaultWheelLines);
    }
    // This check also ends the recursion, since loadSystemMouseSettings calls back into this
    // method.
    if (Type == m_wheelScrollType)
        return;
    m_wheelScrollType = Type;
    emit wheelScrollTypeChanged();
    // Reads back what the desktop really holds. If it did not take page mode, the reload finds a
    // line count, sets the type from 1 back to 0 and reloads once more; that pass finds 0 already
    // set and stops.
    loadSystemMouseSettings();
}

void MsParameterManager::setWheelScrollType(int Type) { setWheelScrollType(Type, true); }

bool MsParameterManager::loadSystemMouseSettings()
{
    setMouseSpeed(pointer().pointerSpeed(), false);
    const int lines = pointer().wheelScrollLines();
    // In page mode the desktop answers a special value instead of a count. The line property then
    // shows DefaultWheelLines, the count that leaving page mode would set.
    if (lines == PointerSettings::WheelScrollPage) {
        setWheelScrollType(1, false);
        setWheelScrollLine(DefaultWheelLines, false);
    } else {
        setWheelScrollType(0, false);
        setWheelScrollLine(lines, false);
    }
    return true;
}

// ---- properties

bool MsParameterManager::wired() const { return m_wired; }
void MsParameterManager::setWired(bool value)
{
    if (m_wired == value)
        return;
    // The member changes before the signal, and only on a real difference; the other property
    // setters below follow the same rule.
    m_wired = value;
    emit wiredChanged();
}
int MsParameterManager::motionSync() const { return m_motionSync; }
int MsParameterManager::linearCorrection() const { return m_linearCorrection; }
int MsParameterManager::rippleCorrection() const { return m_rippleCorrection; }
int MsParameterManager::glassOver() const { return m_glassOver; }
int MsParameterManager::sensorAngle() const { return m_sensorAngle; }
int MsParameterManager::silentHeight() const { return m_silentHeight; }
int MsParameterManager::returnRate() const { return m_returnRate; }
int MsParameterManager::buttonPressDelay() const { return m_buttonPressDelay; }
int MsParameterManager::btnLiftDelay() const { return m_btnLiftDelay; }
QString MsParameterManager::productSeries() const { return m_productSeries; }
void MsParameterManager::setProductSeries(const QString& value)
{
    if (m_productSeries == value)
        return;
    m_productSeries = value;
    emit productSeriesChanged();
}
bool MsParameterManager::wireless8kSwitch() const { return m_wireless8kSwitch != 0; }
int MsParameterManager::chipType() const { return m_chipType; }
void MsParameterManager::setChipType(int value) { store(m_chipType, value, &MsParameterManager::chipTypeChanged); }
QString MsParameterManager::deviceName() const { return m_deviceName; }
void MsParameterManager::setDeviceName(const QString& value)
{
    if (m_deviceName == value)
        return;
    m_deviceName = value;
    emit deviceNameChanged();
}
bool MsParameterManager::dcSwitchState() const { return m_dcSwitchState; }
int MsParameterManager::wheelScrollLine() const { return m_wheelScrollLine; }
int MsParameterManager::mouseSpeed() const { return m_mouseSpeed; }
int MsParameterManager::wheelScrollType() const { return m_wheelScrollType; }
QVariantList MsParameterManager::silentHeightList() const { return m_silentHeightList; }
void MsParameterManager::setSilentHeightList(const QVariantList& value)
{
    // QVariantList compares entry by entry.
    if (m_silentHeightList == value)
        return;
    // Replacing the list leaves m_silentHeight alone, so the same index may now stand for another
    // distance until the next parameter read.
    m_silentHeightList = value;
    emit silentHeightListChanged();
}
bool MsParameterManager::supGlassOver() const { return m_supGlassOver; }
void MsParameterManager::setSupGlassOver(bool value)
{
    if (m_supGlassOver == value)
        return;
    m_supGlassOver = value;
    emit supGlassOverChanged();
}
bool MsParameterManager::canSetMouseSpeed() const { return m_canSetMouseSpeed; }
bool MsParameterManager::canSetWheelScroll() const { return m_canSetWheelScroll; }

// Describes how the page is made and connected, so the program's table can do both without knowing
// this class.
PageManagerRow MsParameterManager::pageManagerRow()
{
    PageManagerRow row;
    row.contextName = QStringLiteral("ms_parameter_manager");
    row.deviceTypes = {1};
    row.create = [](const PageManagerContext& context) -> QObject* {
        // The desktop settings are the window's, so that the program can be handed its own.
        auto* window = qobject_cast<ViewHandler*>(context.view);
        // Created without a parent, so the caller of create has to see to its lifetime. If the
        // view is not a ViewHandler, the null makes the constructor fall back on its own desktop
        // settings.
        return new MsParameterManager(context.device, context.prompt, nullptr,
                                      window ? window->pointerSettings() : nullptr);
    };
    row.wire = [](QObject* object, QObject* worker) {
        auto* manager = qobject_cast<MsParameterManager*>(object);
        auto* reader = qobject_cast<ReadDataHandler*>(worker);
        // If either object is of another type nothing is connected, and the manager goes on
        // writing the mouse on the calling thread.
        if (!manager || !reader)
            return;
        // Closes the loop: loadInfo's signal starts the read in the worker, and its result comes
        // back to onParameterListInfo. The same worker performs the writes, which keeps them in
        // order with the reads.
        manager->setWorker(reader);
        QObject::connect(manager, &MsParameterManager::emitGetMsParameterInfoList, reader,
                         &ReadDataHandler::requestMsParameterInfo);
        QObject::connect(reader, &ReadDataHandler::emitMsParameterChanged, manager,
                         &MsParameterManager::onParameterListInfo);
    };
    return row;
}
