#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include <functional>

#include "SerialDeviceExchange.h"

class BaseDevice;
class ReadDataHandler;
struct PageManagerRow;

// The page manager of a headset's microphone page, published as
// "hp_microphone_manager" for the "TZ4" and "TZ6" headsets: the microphone
// switch (the headset keeps it as a mute flag, 1 muted), noise reduction and its
// strength, the voice changer, the input level and the monitoring. The headset
// is read and written on the request worker, one exchange at a time (a change
// asked meanwhile waits for the answer); every setter stores its value, and
// what the headset then reports, once the headset has taken it.
class HpMicrophoneManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int ENCState READ ENCState WRITE setENCState NOTIFY ENCStateChanged)
    Q_PROPERTY(int micState READ micState WRITE setMicState NOTIFY micStateChanged)
    Q_PROPERTY(int magicState READ magicState WRITE setMagicState NOTIFY magicStateChanged)
    Q_PROPERTY(int micSenVal READ micSenVal WRITE setMicSenVal NOTIFY micSenValChanged)
    Q_PROPERTY(int micSenState READ micSenState WRITE setMicSenState NOTIFY micSenStateChanged)
    Q_PROPERTY(int encVal READ encVal WRITE setEncVal NOTIFY encValChanged)
    Q_PROPERTY(int micInputVal READ micInputVal WRITE setMicInputVal NOTIFY micInputValChanged)
    Q_PROPERTY(int magicType READ magicType WRITE setMagicTypeMember NOTIFY magicTypeChanged)

public:
    explicit HpMicrophoneManager(BaseDevice* device, QObject* parent = nullptr);

    static PageManagerRow pageManagerRow();
    // The worker that carries out the exchanges with the headset; without one
    // they run at once on the calling thread.
    void setWorker(ReadDataHandler* worker);

    Q_INVOKABLE void loadInfo();
    Q_INVOKABLE void setENCStateValue(int value);
    Q_INVOKABLE void setENCIntensityValue(int value);
    Q_INVOKABLE void setMicOnOffValue(int value);
    Q_INVOKABLE void setMagicOnOffValue(int value);
    Q_INVOKABLE void writeMagicType(int value);
    Q_INVOKABLE void setMicInputValue(int value);
    Q_INVOKABLE void setMicSensitivityValue(int value);
    Q_INVOKABLE void setMicSensitivityOnOffValue(int value);

    int ENCState() const { return m_ENCState; }
    void setENCState(int v) { assign(m_ENCState, v, &HpMicrophoneManager::ENCStateChanged); }
    int micState() const { return m_micState; }
    void setMicState(int v) { assign(m_micState, v, &HpMicrophoneManager::micStateChanged); }
    int magicState() const { return m_magicState; }
    void setMagicState(int v) { assign(m_magicState, v, &HpMicrophoneManager::magicStateChanged); }
    int micSenVal() const { return m_micSenVal; }
    void setMicSenVal(int v) { assign(m_micSenVal, v, &HpMicrophoneManager::micSenValChanged); }
    int micSenState() const { return m_micSenState; }
    void setMicSenState(int v) { assign(m_micSenState, v, &HpMicrophoneManager::micSenStateChanged); }
    int encVal() const { return m_encVal; }
    void setEncVal(int v) { assign(m_encVal, v, &HpMicrophoneManager::encValChanged); }
    int micInputVal() const { return m_micInputVal; }
    void setMicInputVal(int v) { assign(m_micInputVal, v, &HpMicrophoneManager::micInputValChanged); }
    int magicType() const { return m_magicType; }
    void setMagicTypeMember(int v) { assign(m_magicType, v, &HpMicrophoneManager::magicTypeChanged); }

signals:
    void ENCStateChanged();
    void micStateChanged();
    void magicStateChanged();
    void micSenValChanged();
    void micSenStateChanged();
    void encValChanged();
    void micInputValChanged();
    void magicTypeChanged();

private:
    static QVariantMap readMicrophone(BaseDevice* device);
    // The properties named in `state` set to its values.
    void take(const QVariantMap& state);
    // Runs `exchange` on the headset; once it has run, `asked` and then what it
    // returned are taken.
    void exchange(std::function<QVariantMap(BaseDevice*)> exchange, const QVariantMap& asked);
    // The change of the property named `key` to `value` by `write`: without a
    // headset stored at once; asked while an exchange runs, `again` in its turn.
    void change(const QString& key, int value, std::function<void()> again,
                std::function<QVariantMap(BaseDevice*)> write);
    void assign(int& member, int value, void (HpMicrophoneManager::*changed)())
    {
        if (member == value)
            return;
        member = value;
        emit(this->*changed)();
    }

    QPointer<BaseDevice> m_device;
    int m_ENCState = 0;
    int m_micState = 0;
    int m_magicState = 0;
    int m_micSenVal = 10;
    int m_micSenState = 0;
    int m_encVal = 1;
    int m_micInputVal = 10;
    int m_magicType = 1;
    SerialDeviceExchange m_exchange{this, m_device};
};
