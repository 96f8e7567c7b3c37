#include "HpMicrophoneManager.h"

#include "BaseDevice.h"
#include "HpAudioManager.h"
#include "PageManagerTable.h"

#include <QDebug>

HpMicrophoneManager::HpMicrophoneManager(BaseDevice* device, QObject* parent)
    : QObject(parent)
    , m_device(device)
{
}

PageManagerRow HpMicrophoneManager::pageManagerRow()
{
    PageManagerRow row;
    row.contextName = QStringLiteral("hp_microphone_manager");
    row.deviceTypes = {3};
    row.acceptsModel = &HpAudioManager::isEffectsHeadset;
    row.create = [](const PageManagerContext& context) -> QObject* { return new HpMicrophoneManager(context.device); };
    row.childOfDeviceManager = true;
    return row;
}

void HpMicrophoneManager::loadInfo()
{
    if (!m_device)
        return;
    // The headset keeps a mute flag: only 1 is muted.
    setMicState(m_device->getMicOnOffValue() != 1 ? 1 : 0);
    setENCState(m_device->getENCStateValue());
    setEncVal(m_device->getENCIntensityValue());
    setMagicState(m_device->getMagicOnOffValue());
    setMagicTypeMember(m_device->getMagicType());
    setMicInputVal(m_device->getMicInputValue());
    setMicSenState(m_device->getMicSensitivityOnOffValue());
    setMicSenVal(m_device->getMicSensitivityValue());
}

void HpMicrophoneManager::setENCStateValue(int value)
{
    if (m_device)
        m_device->setENCStateValue(value);
    setENCState(value);
}

void HpMicrophoneManager::setENCIntensityValue(int value)
{
    if (m_device)
        m_device->setENCIntensityValue(value);
    setEncVal(value);
}

void HpMicrophoneManager::setMicOnOffValue(int value)
{
    if (m_device)
        m_device->setMicOnOffValue(value != 1 ? 1 : 0);
    setMicState(value);
}

void HpMicrophoneManager::setMagicOnOffValue(int value)
{
    if (m_device) {
        m_device->setMagicOnOffValue(value);
        // The kit's voice changer needs noise reduction: the headset switches
        // it on at strength 50 itself, and the page shows it at once.
        setENCState(m_device->getENCStateValue());
        setEncVal(m_device->getENCIntensityValue());
    }
    setMagicState(value);
}

void HpMicrophoneManager::writeMagicType(int value)
{
    if (m_device)
        m_device->setMagicType(value);
    setMagicTypeMember(value);
}

void HpMicrophoneManager::setMicInputValue(int value)
{
    if (unsigned(value) > 100u) {
        qDebug().noquote() << "setMicInputValue" << ": Invalid value";
        return;
    }
    if (m_device) {
        m_device->setMicInputValue(value);
        // The headset mutes the microphone at level 0 and unmutes it above.
        setMicState(m_device->getMicOnOffValue() != 1 ? 1 : 0);
    }
    setMicInputVal(value);
}

void HpMicrophoneManager::setMicSensitivityValue(int value)
{
    if (m_device) {
        m_device->setMicSensitivityValue(value);
        // The headset's monitoring is on exactly while its level is not 0.
        setMicSenState(m_device->getMicSensitivityOnOffValue());
    }
    setMicSenVal(value);
}

void HpMicrophoneManager::setMicSensitivityOnOffValue(int value)
{
    if (m_device)
        m_device->setMicSensitivityOnOffValue(value);
    setMicSenState(value);
}
