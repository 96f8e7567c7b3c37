/*
 * Mirrors the surround state of a headset in QML properties and sends changes back. loadInfo()
 * reads the whole state in one exchange and picks the sub-module to show; a switch of sub-module
 * reads again and takes only that part. The methods that write to the headset ask waits() first
 * and leave if it holds the call back, then write, and store the value in the completion callback.
 * Without a device they store it at once. The lambdas that do the headset work use captured values
 * and their device argument, not the members.
 */
#include "HpSurroundManager.h"

#include "BaseDevice.h"
#include "HpAudioManager.h"
#include "MQuickView.h"
#include "PageManagerTable.h"
#include "ReadDataHandler.h"
#include "SettingsStore.h"
#include "SurroundReminder.h"

#include <QDebug>

using namespace SurroundReminder;

namespace {
const QString PannerKey = QStringLiteral("SurroundPanner");
constexpr int Panner = 0;
constexpr int Spatial = 1;
constexpr int Virtual71 = 2;
} // namespace

// m_exchange is built from m_device by its default initialiser, so m_device has to stay declared
// ahead of it in the class. m_window is a plain pointer that is not cleared when the window goes,
// so the window must outlive every use of settings().
HpSurroundManager::HpSurroundManager(QQuickView* window, BaseDevice* device, const QString& deviceName,
                                     QObject* parent)
    : QObject(parent)
    , m_window(window)
    , m_device(device)
    , m_deviceName(deviceName)
{
}

PageManagerRow HpSurroundManager::pageManagerRow()
{
    PageManagerRow row;
    row.contextName = QStringLiteral("hp_surround_manager");
    row.deviceTypes = {3};
    row.acceptsModel = &HpAudioManager::isEffectsHeadset;
    row.create = [](const PageManagerContext& context) -> QObject* {
        return new HpSurroundManager(context.view, context.device, context.name);
    };
    row.childOfDeviceManager = true;
    row.wire = [](QObject* manager, QObject* worker) {
        if (auto* page = qobject_cast<HpSurroundManager*>(manager))
            page->setWorker(qobject_cast<ReadDataHandler*>(worker));
    };
    return row;
}

SettingsStore* HpSurroundManager::settings() const
{
    auto* window = qobject_cast<MQuickView*>(m_window);
    return window ? window->configEngine() : nullptr;
}

void HpSurroundManager::setWorker(ReadDataHandler* worker)
{
    m_exchange.setWorker(worker);
}

// Static, so it has no members to touch while it runs on the worker. The keys must match those the
// take methods look up: a misspelt one would read as 0 there without a warning.
QVariantMap HpSurroundManager::readSurround(BaseDevice* device, bool tz4)
{
    QVariantList levels;
    for (int channel = 0; channel < ChannelCount; ++channel)
        levels.append(device->getSurroundValue(channel));
    QVariantMap state{{QStringLiteral("surround"), device->getSurroundOnOffValue()},
                      {QStringLiteral("room"), device->getRoomOnOffValue()},
                      {QStringLiteral("virtual"), device->getVirtualOnOffValue()},
                      {QStringLiteral("roomType"), device->getRoomTypeValue()},
                      {QStringLiteral("sync"), device->getSyncSurroundPannerValue()},
                      {QStringLiteral("levels"), levels},
                      {QStringLiteral("gfs"), device->getGFSControl()}};
    if (tz4)
        state.insert(QStringLiteral("ovra"), device->getOvraSurroundMode());
    return state;
}

void HpSurroundManager::readThen(std::function<void(const QVariantMap&)> take)
{
    const bool tz4 = m_deviceName == QLatin1String("TZ4");
    // tz4 is worked out beforehand and captured by value, so the worker need not read
    // m_deviceName. An invalid answer leaves the properties as they were.
    m_exchange.run([tz4](BaseDevice* device) -> QVariant { return readSurround(device, tz4); },
                   [take = std::move(take)](const QVariant& answer) {
                       if (answer.isValid())
                           take(answer.toMap());
                   });
}

void HpSurroundManager::takePanner(const QVariantMap& state)
{
    SettingsStore* store = settings();
    setSyncSurroundPanner(store ? store->getValue(PannerKey, true).toInt() : 0);
    // The switch is taken as the headset keeps it.
    assign(m_sync, state.value(QStringLiteral("sync")).toInt() != 0, &HpSurroundManager::syncChanged);
    const QVariantList levels = state.value(QStringLiteral("levels")).toList();
    for (int channel = 0; channel < ChannelCount; ++channel)
        setLevel(channel, levels.value(channel).toInt());
}

void HpSurroundManager::takeSubmodule(int index, const QVariantMap& state)
{
    switch (index) {
    case Panner:
        setSurroundSoundOn(state.value(QStringLiteral("surround")).toInt() != 0);
        takePanner(state);
        break;
    case Spatial:
        setSurroundSoundOn(state.value(QStringLiteral("room")).toInt() != 0);
        writeSpatialAudioOption(state.value(QStringLiteral("roomType")).toInt());
        break;
    case Virtual71:
        setSurroundSoundOn(state.value(QStringLiteral("virtual")).toInt() != 0);
        break;
    default:
        break;
    }
}

void HpSurroundManager::setCurrentSubmoduleIndex(int index)
{
    if (index == m_currentSubmoduleIndex)
        return;
    // Stored before the read because an answer is dropped unless its index is still the current
    // one. When the exchange runs at once, the members are already fresh by the time the signal
    // goes out.
    m_currentSubmoduleIndex = index;
    if (m_device)
        readSubmodule(index);
    emit currentSubmoduleIndexChanged();
}

void HpSurroundManager::readSubmodule(int index)
{
    if (m_exchange.waits([this, index] { readSubmodule(index); }))
        return;
    // The sub-module shown meanwhile is the one the answer is for.
    readThen([this, index](const QVariantMap& state) {
        if (index == m_currentSubmoduleIndex)
            takeSubmodule(index, state);
    });
}

void HpSurroundManager::loadInfo()
{
    // Comes before the device test, so the reminder setting is read even without a headset.
    readDoNotRemindAgain();
    if (!m_device)
        return;
    const bool tz4 = m_deviceName == QLatin1String("TZ4");
    m_exchange.read([this] { loadInfo(); },
                    [tz4](BaseDevice* device) -> QVariant { return readSurround(device, tz4); },
                    [this](const QVariant& answer) {
                        if (answer.isValid())
                            takeHeadsetState(answer.toMap());
                    });
}

void HpSurroundManager::takeHeadsetState(const QVariantMap& state)
{
    const int surround = state.value(QStringLiteral("surround")).toInt();
    const int room = state.value(QStringLiteral("room")).toInt();
    const int virtual71 = state.value(QStringLiteral("virtual")).toInt();
    // Stores the index directly; setCurrentSubmoduleIndex() would start another read of a state
    // that is already at hand.
    auto select = [this](int index) {
        if (m_currentSubmoduleIndex == index)
            return;
        m_currentSubmoduleIndex = index;
        emit currentSubmoduleIndexChanged();
    };
    // The surround switch wins over the other two, and all three off also shows the panner, with
    // the sound off. Example: surround 0, room 1, virtual 0 shows sub-module 1. With virtual 1 as
    // well, 1 is selected first and then 2, so the page ends at virtual 7.1 with the distance
    // already taken.
    if (surround != 0 || (room == 0 && virtual71 == 0)) {
        select(Panner);
        setSurroundSoundOn(surround != 0);
        takePanner(state);
    } else if (room != 0) {
        select(Spatial);
        writeSpatialAudioOption(state.value(QStringLiteral("roomType")).toInt());
        setSurroundSoundOn(true);
        if (virtual71 != 0)
            select(Virtual71);
    } else {
        select(Virtual71);
        setSurroundSoundOn(true);
    }
    assign(m_gfsControlOn, state.value(QStringLiteral("gfs")).toInt() != 0, &HpSurroundManager::gfsControlOnChanged);
    if (m_deviceName == QLatin1String("TZ4")) {
        m_currentTz4SubmoduleIndex = state.value(QStringLiteral("ovra")).toInt();
        emit currentTz4SubmoduleIndexChanged();
        // Only the spatial branch above takes the distance, so for this headset it is taken here
        // whichever branch ran.
        writeSpatialAudioOption(state.value(QStringLiteral("roomType")).toInt());
    }
}

void HpSurroundManager::setSurroundOnOffValue(int value)
{
    if (!m_device) {
        setSurroundSoundOn(value != 0);
        return;
    }
    // The lambda repeats the whole call, so a change that had to wait goes to the sub-module
    // current at that later time.
    if (m_exchange.waits([this, value] { setSurroundOnOffValue(value); }))
        return;
    // submodule is copied when the write is handed over, so a change of sub-module after that
    // cannot send the value to another switch of the headset.
    m_exchange.write(
        [submodule = m_currentSubmoduleIndex, value](BaseDevice* device) {
            switch (submodule) {
            case Panner:
                device->setSurroundOnOffValue(value);
                break;
            case Spatial:
                device->setRoomOnOffValue(value);
                break;
            case Virtual71:
                device->setVirtualOnOffValue(value);
                break;
            default:
                break;
            }
        },
        [this, value] { setSurroundSoundOn(value != 0); });
}

void HpSurroundManager::setSurroundValue(int value, int index)
{
    if (!m_device) {
        setLevel(index, value);
        return;
    }
    if (m_exchange.waits([this, value, index] { setSurroundValue(value, index); }))
        return;
    m_exchange.write([value, index](BaseDevice* device) { device->setSurroundValue(value, index); },
          [this, value, index] { setLevel(index, value); });
}

void HpSurroundManager::writeSyncSurroundPanner(int value)
{
    if (m_device && m_exchange.waits([this, value] { writeSyncSurroundPanner(value); }))
        return;
    // One closure serves both ways out: at once without a device, or after the eight channel
    // writes. With value 40 each level and the common level become 40, and the setting is saved
    // because takePanner() takes the common level from there, not from the headset.
    auto written = [this, value] {
        for (int channel = 0; channel < ChannelCount; ++channel)
            setLevel(channel, value);
        if (SettingsStore* store = settings())
            store->setValue(PannerKey, value);
        setSyncSurroundPanner(value);
    };
    if (!m_device) {
        written();
        return;
    }
    m_exchange.write(
        [value](BaseDevice* device) {
            for (int channel = 0; channel < ChannelCount; ++channel)
                device->setSurroundValue(value, channel);
        },
        written);
}

void HpSurroundManager::setRoomTypeValue(int value)
{
    if (!m_device) {
        writeSpatialAudioOption(value);
        return;
    }
    if (m_exchange.waits([this, value] { setRoomTypeValue(value); }))
        return;
    m_exchange.write([value](BaseDevice* device) { device->setRoomTypeValue(value); },
          [this, value] { writeSpatialAudioOption(value); });
}

// Only stores the option and signals it; the headset is not told. setRoomTypeValue() is the call
// that writes the distance to it.
void HpSurroundManager::writeSpatialAudioOption(int opt)
{
    assign(m_spatialAudioOption, opt, &HpSurroundManager::spatialAudioOptionChanged);
}

void HpSurroundManager::setOvraSurroundMode(int value)
{
    // Asked while the headset has not answered: compared with what it answers.
    if (m_device && m_exchange.waits([this, value] { setOvraSurroundMode(value); }))
        return;
    if (value == m_currentTz4SubmoduleIndex)
        return;
    // Compares again because the member may have changed between the request and this callback; an
    // equal value then sends no signal.
    auto written = [this, value] {
        if (value == m_currentTz4SubmoduleIndex)
            return;
        m_currentTz4SubmoduleIndex = value;
        emit currentTz4SubmoduleIndexChanged();
    };
    if (!m_device) {
        written();
        return;
    }
    m_exchange.write([value](BaseDevice* device) { device->setOvraSurroundMode(value); }, written);
}

void HpSurroundManager::setGfsControlOn(bool on)
{
    if (m_device && m_exchange.waits([this, on] { setGfsControlOn(on); }))
        return;
    if (on == m_gfsControlOn)
        return;
    auto written = [this, on] { assign(m_gfsControlOn, on, &HpSurroundManager::gfsControlOnChanged); };
    if (!m_device) {
        written();
        return;
    }
    m_exchange.write([on](BaseDevice* device) { device->seGFSControl(on ? 1 : 0); }, written);
}

void HpSurroundManager::readDoNotRemindAgain()
{
    SettingsStore* store = settings();
    setDoNotRemindAgain(store ? store->getValue(DoNotRemindKey, false).toBool() : false);
}

void HpSurroundManager::writeDoNotRemindAgain()
{
    if (SettingsStore* store = settings())
        store->setValue(DoNotRemindKey, true);
    // Set even when there is no store to save it; the next readDoNotRemindAgain() then turns it
    // back to false.
    setDoNotRemindAgain(true);
}

void HpSurroundManager::setLevel(int channel, int value)
{
    // The signals stand in channel order, as the accessors l() to rb() do: setLevel(4, 30) stores
    // m_levels[4] and emits lsChanged. The range test has to come before this table and m_levels
    // are indexed, as both have ChannelCount entries.
    static void (HpSurroundManager::*const changed[ChannelCount])() = {
        &HpSurroundManager::lChanged,  &HpSurroundManager::rChanged,  &HpSurroundManager::cChanged,
        &HpSurroundManager::wChanged,  &HpSurroundManager::lsChanged, &HpSurroundManager::rsChanged,
        &HpSurroundManager::lbChanged, &HpSurroundManager::rbChanged};
    if (channel < 0 || channel >= ChannelCount)
        return;
    assign(m_levels[channel], value, changed[channel]);
}

void HpSurroundManager::setSync(bool value)
{
    if (m_device && m_exchange.waits([this, value] { setSync(value); }))
        return;
    if (value == m_sync)
        return;
    if (!m_device) {
        m_sync = value;
        emit syncChanged();
        return;
    }
    // Writes and reads back in one exchange, so the answer tells what the headset really kept. The
    // callback needs that value, and the callbacks given to write() receive none.
    m_exchange.run(
        [value](BaseDevice* device) -> QVariant {
            device->setSyncSurroundPannerValue(value ? 1 : 0);
            return device->getSyncSurroundPannerValue() != 0;
        },
        [this, value](const QVariant& answer) {
            if (!answer.isValid()) {
                // m_sync has not changed, yet the signal makes bindings read sync() again, so a
                // switch already moved on the page falls back to the stored state.
                emit syncChanged();
                return;
            }
            // The kit keeps the synchronisation in its registry key only: without
            // the right to write that key (a user without administrator rights)
            // the headset still reads the old state. The switch then returns to it
            // instead of showing a common level that the headset does not follow.
            if (answer.toBool() != value) {
                qDebug().noquote() << "HpSurroundManager::setSync: the headset kept the synchronisation"
                                   << (m_sync ? "on" : "off");
                emit syncChanged();
                return;
            }
            m_sync = value;
            emit syncChanged();
        });
}

// Changes the property only; setSurroundOnOffValue() is what reaches the headset. An equal value
// sends no signal.
void HpSurroundManager::setSurroundSoundOn(bool value)
{
    assign(m_surroundSoundOn, value, &HpSurroundManager::surroundSoundOnChanged);
}

void HpSurroundManager::setSyncSurroundPanner(int value)
{
    assign(m_syncSurroundPanner, value, &HpSurroundManager::syncSurroundPannerChanged);
}

void HpSurroundManager::setDoNotRemindAgain(bool value)
{
    assign(m_doNotRemindAgain, value, &HpSurroundManager::doNotRemindAgainChanged);
}
