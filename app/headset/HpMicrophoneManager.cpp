#include "HpMicrophoneManager.h"

#include "BaseDevice.h"
#include "HpAudioManager.h"
#include "PageManagerTable.h"
#include "ReadDataHandler.h"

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
    row.create = [](const PageManagerContext& context) -> QObject* {
        return new HpMicrophoneManager(context.device);
    };
    row.childOfDeviceManager = true;
    row.wire = [](QObject* manager, QObject* worker) {
        if (auto* page = qobject_cast<HpMicrophoneManager*>(manager))
            page->setWorker(qobject_cast<ReadDataHandler*>(worker));
    };
    return row;
}

void HpMicrophoneManager::setWorker(ReadDataHandler* worker)
{
    m_exchange.setWorker(worker);
}

QVariantMap HpMicrophoneManager::readMicrophone(BaseDevice* device)
{
    // The headset keeps a mute flag: only 1 is muted.
    return {{QStringLiteral("mic"), device->getMicOnOffValue() != 1 ? 1 : 0},
            {QStringLiteral("enc"), device->getENCStateValue()},
            {QStringLiteral("encLevel"), device->getENCIntensityValue()},
            {QStringLiteral("magic"), device->getMagicOnOffValue()},
            {QStringLiteral("magicType"), device->getMagicType()},
            {QStringLiteral("input"), device->getMicInputValue()},
            {QStringLiteral("sidetone"), device->getMicSensitivityOnOffValue()},
            {QStringLiteral("sidetoneLevel"), device->getMicSensitivityValue()}};
}

void HpMicrophoneManager::take(const QVariantMap& state)
{
    using Setter = void (HpMicrophoneManager::*)(int);
    static const QList<QPair<QString, Setter>> setters = {
        {QStringLiteral("mic"), &HpMicrophoneManager::setMicState},
        {QStringLiteral("enc"), &HpMicrophoneManager::setENCState},
        {QStringLiteral("encLevel"), &HpMicrophoneManager::setEncVal},
        {QStringLiteral("magic"), &HpMicrophoneManager::setMagicState},
        {QStringLiteral("magicType"), &HpMicrophoneManager::setMagicTypeMember},
        {QStringLiteral("input"), &HpMicrophoneManager::setMicInputVal},
        {QStringLiteral("sidetone"), &HpMicrophoneManager::setMicSenState},
        {QStringLiteral("sidetoneLevel"), &HpMicrophoneManager::setMicSenVal}};
    for (const auto& setter : setters) {
        const auto found = state.constFind(setter.first);
        if (found != state.constEnd())
            (this->*setter.second)(found->toInt());
    }
}

void HpMicrophoneManager::exchange(std::function<QVariantMap(BaseDevice*)> exchange, const QVariantMap& asked)
{
    m_exchange.run([exchange = std::move(exchange)](BaseDevice* device) -> QVariant { return exchange(device); },
                   [this, asked](const QVariant& answer) {
                       if (!answer.isValid())
                           return;
                       // What was asked, then what the headset says it did with it.
                       take(asked);
                       take(answer.toMap());
                   });
}

void HpMicrophoneManager::loadInfo()
{
    if (!m_device)
        return;
    m_exchange.read([this] { loadInfo(); },
                    [](BaseDevice* device) -> QVariant { return readMicrophone(device); },
                    [this](const QVariant& answer) {
                        if (answer.isValid())
                            take(answer.toMap());
                    });
}

void HpMicrophoneManager::change(const QString& key, int value, std::function<void()> again,
                                 std::function<QVariantMap(BaseDevice*)> write)
{
    if (!m_device) {
        take({{key, value}});
        return;
    }
    if (m_exchange.waits(std::move(again)))
        return;
    exchange(std::move(write), {{key, value}});
}

void HpMicrophoneManager::setENCStateValue(int value)
{
    change(QStringLiteral("enc"), value, [this, value] { setENCStateValue(value); }, [value](BaseDevice* device) {
        device->setENCStateValue(value);
        return QVariantMap();
    });
}

void HpMicrophoneManager::setENCIntensityValue(int value)
{
    change(QStringLiteral("encLevel"), value, [this, value] { setENCIntensityValue(value); },
           [value](BaseDevice* device) {
               device->setENCIntensityValue(value);
               return QVariantMap();
           });
}

void HpMicrophoneManager::setMicOnOffValue(int value)
{
    change(QStringLiteral("mic"), value, [this, value] { setMicOnOffValue(value); }, [value](BaseDevice* device) {
        device->setMicOnOffValue(value != 1 ? 1 : 0);
        return QVariantMap();
    });
}

void HpMicrophoneManager::setMagicOnOffValue(int value)
{
    change(QStringLiteral("magic"), value, [this, value] { setMagicOnOffValue(value); }, [value](BaseDevice* device) {
        device->setMagicOnOffValue(value);
        // The kit's voice changer needs noise reduction: the headset switches
        // it on at strength 50 itself, and the page shows it at once.
        return QVariantMap{{QStringLiteral("enc"), device->getENCStateValue()},
                           {QStringLiteral("encLevel"), device->getENCIntensityValue()}};
    });
}

void HpMicrophoneManager::writeMagicType(int value)
{
    change(QStringLiteral("magicType"), value, [this, value] { writeMagicType(value); }, [value](BaseDevice* device) {
        device->setMagicType(value);
        return QVariantMap();
    });
}

void HpMicrophoneManager::setMicInputValue(int value)
{
    if (unsigned(value) > 100u) {
        qDebug().noquote() << "setMicInputValue" << ": Invalid value";
        return;
    }
    change(QStringLiteral("input"), value, [this, value] { setMicInputValue(value); }, [value](BaseDevice* device) {
        device->setMicInputValue(value);
        // The headset mutes the microphone at level 0 and unmutes it above.
        return QVariantMap{{QStringLiteral("mic"), device->getMicOnOffValue() != 1 ? 1 : 0}};
    });
}

void HpMicrophoneManager::setMicSensitivityValue(int value)
{
    change(QStringLiteral("sidetoneLevel"), value, [this, value] { setMicSensitivityValue(value); },
           [value](BaseDevice* device) {
               device->setMicSensitivityValue(value);
               // The headset's monitoring is on exactly while its level is not 0.
               return QVariantMap{{QStringLiteral("sidetone"), device->getMicSensitivityOnOffValue()}};
           });
}

void HpMicrophoneManager::setMicSensitivityOnOffValue(int value)
{
    change(QStringLiteral("sidetone"), value, [this, value] { setMicSensitivityOnOffValue(value); },
           [value](BaseDevice* device) {
               device->setMicSensitivityOnOffValue(value);
               return QVariantMap();
           });
}
