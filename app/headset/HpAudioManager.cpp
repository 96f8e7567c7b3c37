/*
 * Drives the sound page of a headset: volumes, channel balance, equalizer bands, bass and
 * brilliance settings, and the lists of sound effects. Device access goes through m_exchange; a
 * setter computes the new values from the fields, sends them, and updates the fields in the
 * closing closure, from where the change signals reach the page. Presets come from the device
 * profile and custom effects from a JSON file, and choosing either writes its curve to the bands.
 * The reverse path, selectMatchingEffect, finds the effect that fits the bands read from the
 * headset.
 */
#include "HpAudioManager.h"

#include "BaseDevice.h"
#include "ConfigEngine.h"
#include "DeviceProfile.h"
#include "HeadPhone.h"
#include "MQuickView.h"
#include "PageManagerTable.h"
#include "PromptManager.h"
#include "ReadDataHandler.h"
#include "SettingsStore.h"
#include "SurroundReminder.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>

using namespace SurroundReminder;

namespace {

// The category numbers used by the page's calls; effectsOf turns them into lists and answers null
// for other numbers.
constexpr int StandardCategory = 0;
constexpr int EsportsCategory = 1;
constexpr int CustomCategory = 2;
// The stored name of an unnamed custom effect, followed by its number.
const QString DefaultCustomName = QStringLiteral("自设音效");

// Applied to the channel that is moved along with another, where the sum can leave the scale: 95
// raised by 10 becomes 100, and 5 lowered by 10 becomes 0.
int clampVolume(int value)
{
    return std::clamp(value, 0, 100);
}

// The custom-effects file as this page reads it: one object whose effects, when
// it names any, are a list. Anything else is a file the page cannot read.
bool isCustomEffectsDocument(const QJsonDocument& document)
{
    if (!document.isObject())
        return false;
    // An object without the key is accepted and yields an empty list; a key holding something
    // other than a list makes the file unreadable.
    const QJsonValue effects = document.object().value(QStringLiteral("custom_effects"));
    return effects.isUndefined() || effects.isArray();
}

QJsonArray eqValuesOf(const QJsonArray& effects, int index)
{
    // An index outside the list, such as the -1 that means no selection, gives an empty array, as
    // does an effect without values. Callers that must not write a flat curve test the size.
    if (index < 0 || index >= effects.size())
        return QJsonArray();
    return effects.at(index).toObject().value(QStringLiteral("eq_values")).toArray();
}

} // namespace

HpAudioManager::HpAudioManager(QQuickView* window, BaseDevice* device, PromptManager* promptManager,
                               const QString& deviceName, QObject* parent)
    : QObject(parent)
    , m_window(window)
    , m_device(device)
    , m_prompt(promptManager)
    , m_deviceName(deviceName)
{
    // Needs the device name and the prompt, so it runs once the initializers have set them.
    loadPresetEffects();
    // The generic headset announces the system volume; the automatic connection
    // brings it from the audio system's thread.
    if (auto* headset = qobject_cast<HeadPhone*>(device))
        connect(headset, &HeadPhone::systemVolumeChanged, this, &HpAudioManager::setMainVolVal);
}

bool HpAudioManager::isEffectsHeadset(const QString& deviceName)
{
    return deviceName == QLatin1String("TZ4") || deviceName == QLatin1String("TZ6");
}

PageManagerRow HpAudioManager::pageManagerRow()
{
    // Describes this page to the table of page managers: for which device it is made, how it is
    // built, and how it gets its worker. The worker arrives separately through wire, after
    // creation, and both pointers come as plain QObjects; a manager of another class is ignored,
    // and a worker of another class reaches setWorker as null.
    PageManagerRow row;
    row.contextName = QStringLiteral("hp_audio_manager");
    row.deviceTypes = {3};
    row.acceptsModel = &HpAudioManager::isEffectsHeadset;
    row.create = [](const PageManagerContext& context) -> QObject* {
        return new HpAudioManager(context.view, context.device, context.prompt, context.name);
    };
    row.childOfDeviceManager = true;
    row.wire = [](QObject* manager, QObject* worker) {
        if (auto* page = qobject_cast<HpAudioManager*>(manager))
            page->setWorker(qobject_cast<ReadDataHandler*>(worker));
    };
    return row;
}

SettingsStore* HpAudioManager::settings() const
{
    // Null when the window is missing or of another class, so callers have to be ready to work
    // without a store.
    auto* window = qobject_cast<MQuickView*>(m_window);
    return window ? window->configEngine() : nullptr;
}

void HpAudioManager::showPrompt(const QString& state, const QString& text)
{
    if (m_prompt)
        m_prompt->showPrompt(state, text, PromptMs);
}

// ---- volumes and balance

void HpAudioManager::loadInfo()
{
    // Comes from the application's settings and not from the headset, so it is read even without a
    // device.
    readDoNotRemindAgain();
    if (!m_device)
        return;
    // Everything is read as the headset keeps it; nothing is written back.
    m_exchange.read(
        [this] { loadInfo(); },
        [](BaseDevice* device) -> QVariant {
            // The volume monitor below is looked up by name, so a device class without that method
            // is passed over. The direct connection makes it run on the calling thread and finish
            // before the values are read.
            device->loadHpSettingInfo();
            // The kit-driven headset does not follow the system volume by itself.
            if (device->metaObject()->indexOfMethod("startVolumeMonitor()") >= 0)
                QMetaObject::invokeMethod(device, "startVolumeMonitor", Qt::DirectConnection);
            // The values are gathered in one exchange and travel in one map. The keys must match
            // those in takeHeadsetState, where a missing key would read as 0.
            return QVariantMap{{QStringLiteral("main"), device->getMainVolumnValue()},
                               {QStringLiteral("left"), device->getLeftVolumnValue()},
                               {QStringLiteral("right"), device->getRightVolumnValue()},
                               {QStringLiteral("lock"), device->getLockVolStateValue()},
                               {QStringLiteral("eq"), device->getEQStateValue()},
                               {QStringLiteral("bands"), device->getEqValues()},
                               {QStringLiteral("bassState"), device->getVirtualBassState()},
                               {QStringLiteral("bassLevel"), device->getVirtualBassLevel()},
                               {QStringLiteral("bassCutOff"), device->getVirtualBassCutOffFrequency()},
                               {QStringLiteral("brillianceState"), device->getAudioBrilliantState()},
                               {QStringLiteral("brillianceLevel"), device->getAudioBrilliantLevel()}};
        },
        [this](const QVariant& answer) {
            // Without a valid answer the page keeps the values it has.
            if (answer.isValid())
                takeHeadsetState(answer.toMap());
        });
}

void HpAudioManager::takeHeadsetState(const QVariantMap& state)
{
    setMainVolVal(state.value(QStringLiteral("main")).toInt());
    setLeftVolVal(state.value(QStringLiteral("left")).toInt());
    setRightVolVal(state.value(QStringLiteral("right")).toInt());
    const int lock = state.value(QStringLiteral("lock")).toInt();
    qDebug() << "lock_state" << lock;
    setLockState(lock);
    // m_lockState is what the switch shows, m_locked is what the balance rule in setChannelVolume
    // goes by; both have to be kept in step.
    m_locked = lock == 1;
    setEqState(state.value(QStringLiteral("eq")).toInt());
    const QVariantList bands = state.value(QStringLiteral("bands")).toList();
    // A list shorter than BandCount gives 0 for the bands it lacks.
    for (int band = 0; band < BandCount; ++band)
        setEqVal(band, bands.value(band).toInt());
    // Compares against m_eq, so it must follow the loop that fills the bands.
    selectMatchingEffect();

    assign(m_virtualBassState, state.value(QStringLiteral("bassState")).toInt(),
           &HpAudioManager::virtualBassStateChanged);
    assign(m_virtualBassLevel, state.value(QStringLiteral("bassLevel")).toInt(),
           &HpAudioManager::virtualBassLevelChanged);
    assign(m_virtualBassCutOffFrequency, state.value(QStringLiteral("bassCutOff")).toInt(),
           &HpAudioManager::virtualBassCutOffFrequencyChanged);
    assign(m_audioBrilliantState, state.value(QStringLiteral("brillianceState")).toInt(),
           &HpAudioManager::audioBrilliantStateChanged);
    assign(m_audioBrilliantLevel, state.value(QStringLiteral("brillianceLevel")).toInt(),
           &HpAudioManager::audioBrilliantLevelChanged);
    // Set last, so whoever waits for this signal finds the other values already in place.
    assign(m_headsetRead, true, &HpAudioManager::headsetReadChanged);
}

void HpAudioManager::setWorker(ReadDataHandler* worker)
{
    m_exchange.setWorker(worker);
}

void HpAudioManager::showVolumes(int main, int left, int right)
{
    // Updates the page's figures alone; the headset has been written by the time the exchanges
    // call this.
    setMainVolVal(main);
    setLeftVolVal(left);
    setRightVolVal(right);
}

void HpAudioManager::setMainVolumnValue(int value)
{
    // When waits returns true the call ends here; the closure given to it repeats the same call
    // with the same arguments. The new volumes are computed below this line, so a repeated call
    // starts from the figures valid at that time. The other setters follow the same pattern.
    if (!m_device || m_exchange.waits([this, value] { setMainVolumnValue(value); }))
        return;
    // The louder channel follows the master volume, the other keeps its distance.
    const bool rightLouder = m_leftVolVal < m_rightVolVal;
    // With master 60, left 60 and right 50, a master of 80 gives left 80 and right 70. A master of
    // 5 gives left 5 and right 0, since 50 + 5 - 60 is below the scale; the distance is then 5,
    // and going back to 60 gives right 55, not 50. Equal channels count the left one as the
    // louder.
    const int left = rightLouder ? clampVolume(m_leftVolVal + value - m_mainVolVal) : value;
    const int right = rightLouder ? value : clampVolume(m_rightVolVal + value - m_mainVolVal);
    m_exchange.write(
        [value, rightLouder, left, right](BaseDevice* device) {
            device->setMainVolumnValue(value);
            if (rightLouder) {
                device->setRightVolumnValue(right);
                device->setLeftVolumnValue(left);
            } else {
                device->setLeftVolumnValue(left);
                device->setRightVolumnValue(right);
            }
        },
        [this, value, left, right] { showVolumes(value, left, right); });
}

void HpAudioManager::setLeftVolumnValue(int value)
{
    setChannelVolume(false, value);
}

void HpAudioManager::setRightVolumnValue(int value)
{
    setChannelVolume(true, value);
}

void HpAudioManager::setChannelVolume(bool right, int value)
{
    // Serves both channels, with the flag telling which one the user moved.
    if (!m_device || m_exchange.waits([this, right, value] { setChannelVolume(right, value); }))
        return;
    // Locked, the other channel keeps its distance; the master follows the louder one.
    const int moved = right ? m_rightVolVal : m_leftVolVal;
    // Locked, with left 40, right 60 and master 60: moving right to 70 makes left 40 + 70 - 60 =
    // 50, and the master rises to 70. Unlocked, left stays at 40 and the master still goes to 70,
    // as it takes the louder of the two.
    const int other = right ? m_leftVolVal : m_rightVolVal;
    const bool locked = m_locked;
    const int follows = locked ? clampVolume(other + value - moved) : other;
    const int loudest = std::max(value, follows);
    // The master is written only when the louder channel no longer equals it, which spares the
    // headset a needless write.
    const bool mainChanges = loudest != m_mainVolVal;
    const int main = mainChanges ? loudest : m_mainVolVal;
    using Set = void (BaseDevice::*)(int);
    // Member pointers pick the device setters once, so the exchange below needs no left and right
    // variants.
    const Set setMoved = right ? &BaseDevice::setRightVolumnValue : &BaseDevice::setLeftVolumnValue;
    const Set setOther = right ? &BaseDevice::setLeftVolumnValue : &BaseDevice::setRightVolumnValue;
    m_exchange.write(
        [setMoved, setOther, value, locked, follows, loudest, mainChanges](BaseDevice* device) {
            (device->*setMoved)(value);
            if (locked)
                (device->*setOther)(follows);
            if (mainChanges)
                device->setMainVolumnValue(loudest);
        },
        [this, right, value, follows, main] { showVolumes(main, right ? follows : value, right ? value : follows); });
}

void HpAudioManager::setLockVolStateValue(int value)
{
    if (!m_device || m_exchange.waits([this, value] { setLockVolStateValue(value); }))
        return;
    // Uses run rather than write because an answer is needed: the lock is read back in the same
    // exchange that set it, and the page follows what was read.
    m_exchange.run(
        [value](BaseDevice* device) -> QVariant {
            device->setLockVolStateValue(value);
            return device->getLockVolStateValue();
        },
        [this, value](const QVariant& answer) {
            if (!answer.isValid())
                return;
            // The kit keeps the lock in its registry key only: without the right to
            // write that key (a user without administrator rights) the headset still
            // reads the old state, and the switch and the balance rules keep it.
            const int kept = answer.toInt();
            if (kept != value) {
                qDebug().noquote() << "HpAudioManager::setLockVolStateValue: the headset kept the lock state"
                                   << kept;
                // The signal is also sent outright: the switch may have moved under the user's
                // hand while m_lockState held the old value all along, and it needs a notification
                // to move back.
                setLockState(kept);
                emit lockVolStateChanged();
                m_locked = kept == 1;
                return;
            }
            setLockState(value);
            m_locked = value == 1;
        });
}

void HpAudioManager::setEQStateValue(int value)
{
    if (!m_device || m_exchange.waits([this, value] { setEQStateValue(value); }))
        return;
    m_exchange.write([value](BaseDevice* device) { device->setEQStateValue(value); },
                     [this, value] { setEqState(value); });
}

void HpAudioManager::setEqValue(int index, int value)
{
    if (!m_device || m_exchange.waits([this, index, value] { setEqValue(index, value); }))
        return;
    // The selected effect stays selected while bands are changed by hand, which is what lets
    // saveCurrentEffectToCustom store the new curve under it.
    m_exchange.write([index, value](BaseDevice* device) { device->setEqValue(index, value); },
          [this, index, value] { setEqVal(index, value); });
}

void HpAudioManager::writeBands(const QJsonArray& values)
{
    if (!m_device || m_exchange.waits([this, values] { writeBands(values); }))
        return;
    // Converted before the exchange, so the closures carry plain numbers. Entries the array lacks
    // become 0, so an empty array writes a flat curve.
    QVector<int> bands(BandCount);
    for (int band = 0; band < BandCount; ++band)
        bands[band] = values.at(band).toInt();
    m_exchange.write(
        [bands](BaseDevice* device) {
            for (int band = 0; band < BandCount; ++band)
                device->setEqValue(band, bands.at(band));
        },
        [this, bands] {
            for (int band = 0; band < BandCount; ++band)
                setEqVal(band, bands.at(band));
        });
}

QVariantList HpAudioManager::getEqValues()
{
    QVariantList bands;
    // Answers from the page's own copy without asking the headset; without a device the list is
    // empty rather than full of zeros.
    if (m_device) {
        for (int band = 0; band < BandCount; ++band)
            bands.append(m_eq[band]);
    }
    return bands;
}

void HpAudioManager::writeSetting(void (BaseDevice::*set)(int), int value, int& member,
                                  void (HpAudioManager::*changed)())
{
    // The common path of the bass and brilliance setters. Without a device the value goes straight
    // into the field, so the page still responds.
    if (!m_device) {
        assign(member, value, changed);
        return;
    }
    if (m_exchange.waits([this, set, value, &member, changed] { writeSetting(set, value, member, changed); }))
        return;
    // The closures refer to member after this call has returned, so it has to be a field of this
    // object and never a caller's local variable.
    m_exchange.write([set, value](BaseDevice* device) { (device->*set)(value); },
          [this, value, &member, changed] { assign(member, value, changed); });
}

void HpAudioManager::setVirtualBassStateValue(int value)
{
    writeSetting(&BaseDevice::setVirtualBassState, value, m_virtualBassState,
                 &HpAudioManager::virtualBassStateChanged);
}

void HpAudioManager::setVirtualBassLevelValue(int value)
{
    writeSetting(&BaseDevice::setVirtualBassLevel, value, m_virtualBassLevel,
                 &HpAudioManager::virtualBassLevelChanged);
}

void HpAudioManager::setVirtualBassCutOffFrequencyValue(int value)
{
    writeSetting(&BaseDevice::setVirtualBassCutOffFrequency, value, m_virtualBassCutOffFrequency,
                 &HpAudioManager::virtualBassCutOffFrequencyChanged);
}

void HpAudioManager::setAudioBrilliantStateValue(int value)
{
    writeSetting(&BaseDevice::setAudioBrilliantState, value, m_audioBrilliantState,
                 &HpAudioManager::audioBrilliantStateChanged);
}

void HpAudioManager::setAudioBrilliantLevelValue(int value)
{
    writeSetting(&BaseDevice::setAudioBrilliantLevel, value, m_audioBrilliantLevel,
                 &HpAudioManager::audioBrilliantLevelChanged);
}

// What the page last took from the headset.
int HpAudioManager::getVirtualBassStateValue() { return m_device ? m_virtualBassState : 0; }
int HpAudioManager::getVirtualBassLevelValue() { return m_device ? m_virtualBassLevel : 0; }
// Without a device the cut-off frequency reads as 100, where the other getters answer 0.
int HpAudioManager::getVirtualBassCutOffFrequencyValue() { return m_device ? m_virtualBassCutOffFrequency : 100; }
int HpAudioManager::getAudioBrilliantStateValue() { return m_device ? m_audioBrilliantState : 0; }
int HpAudioManager::getAudioBrilliantLevelValue() { return m_device ? m_audioBrilliantLevel : 0; }

void HpAudioManager::readDoNotRemindAgain()
{
    SettingsStore* store = settings();
    // Without a settings store the reminder counts as not dismissed.
    setDoNotRemindAgain(store ? store->getValue(DoNotRemindKey, false).toBool() : false);
}

void HpAudioManager::writeDoNotRemindAgain()
{
    if (SettingsStore* store = settings())
        store->setValue(DoNotRemindKey, true);
    // Set even when there is no store; the choice then lasts as long as this object.
    setDoNotRemindAgain(true);
}

void HpAudioManager::setMainVolVal(int newMainVolVal)
{
    // Changes the page's figure and sends nothing to the headset. It also receives
    // systemVolumeChanged, where a write would send back the very volume just announced.
    assign(m_mainVolVal, newMainVolVal, &HpAudioManager::mainVolValChanged);
}

void HpAudioManager::setLockState(int value) { assign(m_lockState, value, &HpAudioManager::lockVolStateChanged); }
void HpAudioManager::setEqState(int value) { assign(m_eqState, value, &HpAudioManager::eqStateChanged); }
void HpAudioManager::setLeftVolVal(int value) { assign(m_leftVolVal, value, &HpAudioManager::leftVolValChanged); }
void HpAudioManager::setRightVolVal(int value) { assign(m_rightVolVal, value, &HpAudioManager::rightVolValChanged); }

void HpAudioManager::setEqVal(int band, int value)
{
    // The position in the table is the band number, so its order must match m_eq.
    static void (HpAudioManager::*const changed[BandCount])() = {
        &HpAudioManager::eqVal0Changed, &HpAudioManager::eqVal1Changed, &HpAudioManager::eqVal2Changed,
        &HpAudioManager::eqVal3Changed, &HpAudioManager::eqVal4Changed, &HpAudioManager::eqVal5Changed,
        &HpAudioManager::eqVal6Changed, &HpAudioManager::eqVal7Changed, &HpAudioManager::eqVal8Changed,
        &HpAudioManager::eqVal9Changed};
    // Guards both arrays, since the band can come straight from the page through setEqValue.
    if (band < 0 || band >= BandCount)
        return;
    assign(m_eq[band], value, changed[band]);
}

void HpAudioManager::setCurrentEffectIndex(int value)
{
    assign(m_currentEffectIndex, value, &HpAudioManager::currentEffectIndexChanged);
}

void HpAudioManager::setDoNotRemindAgain(bool value)
{
    assign(m_doNotRemindAgain, value, &HpAudioManager::doNotRemindAgainChanged);
}

void HpAudioManager::setDeviceName(const QString& value)
{
    assign(m_deviceName, value, &HpAudioManager::deviceNameChanged);
}

// ---- presets and custom effects

QStringList HpAudioManager::namesOf(const QJsonArray& effects, bool translate)
{
    QStringList names;
    for (const QJsonValue& value : effects) {
        if (!value.isObject())
            continue;
        const QString name = value.toObject().value(QStringLiteral("name")).toString();
        // Preset names are looked up as translation sources at run time; names the user typed must
        // stay as they are, so the caller turns translation off for them.
        names << (translate ? tr(name.toUtf8().constData()) : name);
    }
    return names;
}

QStringList HpAudioManager::standardEffectsNames() const { return namesOf(m_standardEffects, true); }
QStringList HpAudioManager::esportsEffectsNames() const { return namesOf(m_esportsEffects, true); }
QStringList HpAudioManager::customEffectsNames() const
{
    // The file keeps the default name of an unnamed effect as the system writes it
    // ("自设音效" and its number); the page shows it in the interface's language.
    static const QRegularExpression defaultName(QStringLiteral("^%1(\\d+)$").arg(DefaultCustomName));
    // Works on a copy, so the stored names do not change with the language. "自设音效3" is shown as
    // "Custom Sound Effect 3", while a name with other text after the prefix does not match and is
    // shown as stored.
    QStringList names = namesOf(m_customEffects, false);
    for (QString& name : names) {
        const QRegularExpressionMatch match = defaultName.match(name);
        if (match.hasMatch())
            name = tr("Custom Sound Effect %1").arg(match.captured(1));
    }
    return names;
}

QJsonArray* HpAudioManager::effectsOf(int category)
{
    // The pointer leads to a field of this object, so the caller sees later changes of the list
    // and must not delete it. Unknown categories give null, which callers taking a category from
    // outside have to test.
    switch (category) {
    case StandardCategory:
        return &m_standardEffects;
    case EsportsCategory:
        return &m_esportsEffects;
    case CustomCategory:
        return &m_customEffects;
    default:
        return nullptr;
    }
}

void HpAudioManager::loadPresetEffects()
{
    QJsonObject profile;
    if (!DeviceProfile::load(m_deviceName, &profile)) {
        showPrompt(QStringLiteral("error"), tr("Failed to get preset sound effects"));
        return;
    }
    // A profile that lacks the section or one of its lists yields empty lists here, not an error.
    const QJsonObject effects = profile.value(QStringLiteral("SoundEffects")).toObject();
    m_standardEffects = effects.value(QStringLiteral("Default")).toArray();
    m_esportsEffects = effects.value(QStringLiteral("ESports")).toArray();
    loadCustomEffects();
    emit standardEffectsNamesChanged();
    emit esportsEffectsNamesChanged();
    emit customEffectsNamesChanged();
}

void HpAudioManager::loadCustomEffects()
{
    // Built once and then kept, so a later setDeviceName does not move the file. For "TZ4" it ends
    // in /configs/TZ4/TZ4.json.
    if (m_customEffectsFile.isEmpty())
        m_customEffectsFile = ConfigEngine::appDataPath() + QStringLiteral("/configs/") + m_deviceName
            + QLatin1Char('/') + m_deviceName + QStringLiteral(".json");
    // Emptied before the file is tried, so each early way out leaves an empty list and not an
    // outdated one.
    m_customEffects = QJsonArray();
    QFile file(m_customEffectsFile);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error == QJsonParseError::NoError && isCustomEffectsDocument(document))
        m_customEffects = document.object().value(QStringLiteral("custom_effects")).toArray();
    else
        qInfo().noquote() << "Custom sound effects file unreadable, shown as empty:" << m_customEffectsFile;
}

void HpAudioManager::loadEffectEqValues(int category, int index)
{
    const QJsonArray* effects = effectsOf(category);
    if (!effects) {
        qDebug() << "HpAudioManager::loadEffectEqValues(): Invalid category:" << category;
        return;
    }
    // The index is not tested: one outside the list gives no values, and writeBands then sets the
    // bands to 0.
    writeBands(eqValuesOf(*effects, index));
    setCurrentEffectIndex(index);
}

void HpAudioManager::setCurrentCategory(int category)
{
    if (category == m_currentCategory)
        return;
    m_currentCategory = category;
    // A category that is empty or unknown becomes current with nothing selected and leaves the
    // bands alone. Otherwise its first effect is selected and written to the headset, so switching
    // category changes the sound.
    const QJsonArray* effects = effectsOf(category);
    if (!effects || effects->isEmpty()) {
        setCurrentEffectIndex(-1);
    } else {
        setCurrentEffectIndex(0);
        loadEffectEqValues(category, 0);
    }
    emit currentCategoryChanged();
}

void HpAudioManager::selectMatchingEffect()
{
    // The first match wins, in this order, so a custom effect with the same curve as a preset is
    // shown as the preset.
    for (int category : {StandardCategory, EsportsCategory, CustomCategory}) {
        const QJsonArray* effects = effectsOf(category);
        for (int index = 0; index < effects->size(); ++index) {
            const QJsonArray values = eqValuesOf(*effects, index);
            // A curve with too few or too many values cannot be compared band by band and is never
            // taken as a match.
            if (values.size() != BandCount)
                continue;
            bool same = true;
            for (int band = 0; band < BandCount && same; ++band)
                same = values.at(band).toInt() == m_eq[band];
            if (!same)
                continue;
            if (m_currentCategory != category) {
                // The field is set directly because setCurrentCategory would load the category's
                // first effect and overwrite the bands just read. The index is set before the
                // signal, so listeners find category and index agreeing.
                m_currentCategory = category;
                setCurrentEffectIndex(index);
                emit currentCategoryChanged();
            } else {
                setCurrentEffectIndex(index);
            }
            return;
        }
    }
    // No effect has this curve: the selection is cleared and the category stays as it was.
    setCurrentEffectIndex(-1);
}

void HpAudioManager::saveCurrentEffectToCustom(const QString& name)
{
    QJsonArray values;
    for (int band = 0; band < BandCount; ++band)
        values.append(m_eq[band]);
    // A selected custom effect is overwritten with the present bands and keeps its name, and the
    // name passed in is ignored. In the other cases a new effect is appended.
    if (m_currentCategory == CustomCategory && m_currentEffectIndex >= 0
        && m_currentEffectIndex < m_customEffects.size()) {
        QJsonObject effect = m_customEffects.at(m_currentEffectIndex).toObject();
        effect.insert(QStringLiteral("eq_values"), values);
        m_customEffects.replace(m_currentEffectIndex, effect);
        qDebug() << "HpAudioManager::saveCurrentEffectToCustom(): Updated effect:"
                 << effect.value(QStringLiteral("name")).toString();
    } else {
        // An unnamed effect is numbered by the length of the list: with two effects stored, the
        // new one becomes "自设音效3". customEffectsNames recognises exactly this form.
        const QString stored = name.isEmpty()
            ? QStringLiteral("%1%2").arg(DefaultCustomName).arg(m_customEffects.size() + 1)
            : name;
        m_customEffects.append(QJsonObject{{QStringLiteral("name"), stored}, {QStringLiteral("eq_values"), values}});
    }
    writeCustomEffectsFile(false);
    emit customEffectsNamesChanged();
}

void HpAudioManager::deleteCustomEffect(int index)
{
    // Only the selected effect can be deleted, so a request carrying an outdated index does
    // nothing.
    if (index != m_currentEffectIndex) {
        qDebug() << "HpAudioManager::deleteCustomEffect(): Index mismatch. Trying to delete:" << index
                 << "but current selected:" << m_currentEffectIndex;
        return;
    }
    if (index >= 0 && index < m_customEffects.size())
        m_customEffects.removeAt(index);
    // The first remaining effect takes over and its curve goes to the headset; when none remains,
    // the bands keep the deleted curve.
    if (!m_customEffects.isEmpty()) {
        setCurrentEffectIndex(0);
        loadEffectEqValues(CustomCategory, 0);
    } else {
        setCurrentEffectIndex(-1);
    }
    writeCustomEffectsFile(true);
    emit customEffectsNamesChanged();
}

void HpAudioManager::resetCurrentEffect()
{
    if (m_currentCategory < 0 || m_currentEffectIndex < 0) {
        showPrompt(QStringLiteral("error"), tr("Failed to resetting sound data failed"));
        return;
    }
    if (m_currentCategory == CustomCategory) {
        // A custom effect goes back to the curve it was saved with.
        const QJsonArray values = eqValuesOf(m_customEffects, m_currentEffectIndex);
        // Without this test a damaged entry would reach writeBands, which fills missing values
        // with 0 and would flatten the sound.
        if (values.size() == BandCount)
            writeBands(values);
        return;
    }
    // Presets are read again from the device profile instead of the loaded lists; the index must
    // therefore mean the same effect in both.
    QJsonObject profile;
    if (!DeviceProfile::load(m_deviceName, &profile)) {
        showPrompt(QStringLiteral("error"), tr("Failed to restore preset sound effects"));
        return;
    }
    const bool standard = m_currentCategory == StandardCategory;
    const QJsonArray effects = profile.value(QStringLiteral("SoundEffects"))
                                   .toObject()
                                   .value(standard ? QStringLiteral("Default") : QStringLiteral("ESports"))
                                   .toArray();
    const QJsonArray values = eqValuesOf(effects, m_currentEffectIndex);
    if (values.size() == BandCount)
        writeBands(values);
    qDebug() << "HpAudioManager::resetCurrentEffect(): Reset effect:"
             << effects.at(m_currentEffectIndex).toObject().value(QStringLiteral("name")).toString()
             << "in category:" << (standard ? "standard" : "esports");
}

void HpAudioManager::writeCustomEffectsFile(bool deleted)
{
    const QString failed = tr("Failed to save custom sound effects");
    const QString folder = QFileInfo(m_customEffectsFile).absolutePath();
    // The folder is created on the first save; if that fails, the user is told and the effects
    // remain in memory.
    if (!QDir(folder).exists() && !QDir().mkpath(folder)) {
        showPrompt(QStringLiteral("error"), failed);
        return;
    }
    // A file the page could not read may still hold the user's effects: it is
    // kept beside as ".bak" before it is replaced, and without that copy nothing
    // is written. The new file replaces the old one only once it is complete, so
    // a full disk leaves the old file as it was.
    const QByteArray bytes = QJsonDocument(QJsonObject{{QStringLiteral("custom_effects"), m_customEffects}})
                                 .toJson(QJsonDocument::Indented);
    // The order matters: the write on the right is tried only when the left side succeeded. The
    // check is the same function loadCustomEffects uses, so both agree on which files count as
    // unreadable.
    if (!ConfigEngine::keepUnreadableFile(m_customEffectsFile, QStringLiteral("custom sound effects file"),
                                          &isCustomEffectsDocument)
        || !ConfigEngine::writeFileAtomically(m_customEffectsFile, bytes,
                                              QStringLiteral("Custom sound effects not saved to ") + m_customEffectsFile)) {
        showPrompt(QStringLiteral("error"), failed);
        return;
    }
    // Reached only after the new file is in place; the flag changes nothing but the wording.
    showPrompt(QStringLiteral("success"), deleted ? tr("success to delete custom sound effects")
                                                  : tr("success to save custom sound effects"));
}
