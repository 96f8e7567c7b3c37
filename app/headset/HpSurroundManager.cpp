#include "HpSurroundManager.h"

#include "BaseDevice.h"
#include "HpAudioManager.h"
#include "MQuickView.h"
#include "PageManagerTable.h"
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
    return row;
}

SettingsStore* HpSurroundManager::settings() const
{
    auto* window = qobject_cast<MQuickView*>(m_window);
    return window ? window->configEngine() : nullptr;
}

void HpSurroundManager::readPanner()
{
    SettingsStore* store = settings();
    setSyncSurroundPanner(store ? store->getValue(PannerKey, true).toInt() : 0);
    // The switch is taken as the headset keeps it.
    assign(m_sync, m_device->getSyncSurroundPannerValue() != 0, &HpSurroundManager::syncChanged);
    for (int channel = 0; channel < ChannelCount; ++channel)
        setLevel(channel, m_device->getSurroundValue(channel));
}

void HpSurroundManager::readSubmodule(int index)
{
    if (!m_device)
        return;
    switch (index) {
    case Panner:
        setSurroundSoundOn(m_device->getSurroundOnOffValue() != 0);
        readPanner();
        break;
    case Spatial:
        setSurroundSoundOn(m_device->getRoomOnOffValue() != 0);
        writeSpatialAudioOption(m_device->getRoomTypeValue());
        break;
    case Virtual71:
        setSurroundSoundOn(m_device->getVirtualOnOffValue() != 0);
        break;
    default:
        break;
    }
}

void HpSurroundManager::setCurrentSubmoduleIndex(int index)
{
    if (index == m_currentSubmoduleIndex)
        return;
    m_currentSubmoduleIndex = index;
    readSubmodule(index);
    emit currentSubmoduleIndexChanged();
}

void HpSurroundManager::loadInfo()
{
    readDoNotRemindAgain();
    if (!m_device)
        return;
    const int surround = m_device->getSurroundOnOffValue();
    const int room = m_device->getRoomOnOffValue();
    const int virtual71 = m_device->getVirtualOnOffValue();
    auto select = [this](int index) {
        if (m_currentSubmoduleIndex == index)
            return;
        m_currentSubmoduleIndex = index;
        emit currentSubmoduleIndexChanged();
    };
    if (surround != 0 || (room == 0 && virtual71 == 0)) {
        select(Panner);
        setSurroundSoundOn(surround != 0);
        readPanner();
    } else if (room != 0) {
        select(Spatial);
        writeSpatialAudioOption(m_device->getRoomTypeValue());
        setSurroundSoundOn(true);
        if (virtual71 != 0)
            select(Virtual71);
    } else {
        select(Virtual71);
        setSurroundSoundOn(true);
    }
    assign(m_gfsControlOn, m_device->getGFSControl() != 0, &HpSurroundManager::gfsControlOnChanged);
    if (m_deviceName == QLatin1String("TZ4")) {
        m_currentTz4SubmoduleIndex = m_device->getOvraSurroundMode();
        emit currentTz4SubmoduleIndexChanged();
        writeSpatialAudioOption(m_device->getRoomTypeValue());
    }
}

void HpSurroundManager::setSurroundOnOffValue(int value)
{
    if (m_device) {
        switch (m_currentSubmoduleIndex) {
        case Panner:
            m_device->setSurroundOnOffValue(value);
            break;
        case Spatial:
            m_device->setRoomOnOffValue(value);
            break;
        case Virtual71:
            m_device->setVirtualOnOffValue(value);
            break;
        default:
            break;
        }
    }
    setSurroundSoundOn(value != 0);
}

void HpSurroundManager::setSurroundValue(int value, int index)
{
    if (m_device)
        m_device->setSurroundValue(value, index);
    setLevel(index, value);
}

void HpSurroundManager::writeSyncSurroundPanner(int value)
{
    if (m_device) {
        for (int channel = 0; channel < ChannelCount; ++channel)
            m_device->setSurroundValue(value, channel);
    }
    for (int channel = 0; channel < ChannelCount; ++channel)
        setLevel(channel, value);
    if (SettingsStore* store = settings())
        store->setValue(PannerKey, value);
    setSyncSurroundPanner(value);
}

void HpSurroundManager::setRoomTypeValue(int value)
{
    if (m_device)
        m_device->setRoomTypeValue(value);
    writeSpatialAudioOption(value);
}

void HpSurroundManager::writeSpatialAudioOption(int opt)
{
    assign(m_spatialAudioOption, opt, &HpSurroundManager::spatialAudioOptionChanged);
}

void HpSurroundManager::setOvraSurroundMode(int value)
{
    if (value == m_currentTz4SubmoduleIndex)
        return;
    if (m_device)
        m_device->setOvraSurroundMode(value);
    m_currentTz4SubmoduleIndex = value;
    emit currentTz4SubmoduleIndexChanged();
}

void HpSurroundManager::setGfsControlOn(bool on)
{
    if (on == m_gfsControlOn)
        return;
    if (m_device)
        m_device->seGFSControl(on ? 1 : 0);
    m_gfsControlOn = on;
    emit gfsControlOnChanged();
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
    setDoNotRemindAgain(true);
}

void HpSurroundManager::setLevel(int channel, int value)
{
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
    if (value == m_sync)
        return;
    if (m_device) {
        m_device->setSyncSurroundPannerValue(value ? 1 : 0);
        // The kit keeps the synchronisation in its registry key only: without
        // the right to write that key (a user without administrator rights)
        // the headset still reads the old state. The switch then returns to it
        // instead of showing a common level that the headset does not follow.
        if ((m_device->getSyncSurroundPannerValue() != 0) != value) {
            qDebug().noquote() << "HpSurroundManager::setSync: the headset kept the synchronisation"
                               << (m_sync ? "on" : "off");
            emit syncChanged();
            return;
        }
    }
    m_sync = value;
    emit syncChanged();
}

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
