#pragma once

#include <QJsonArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

#include "SerialDeviceExchange.h"

class BaseDevice;
class PromptManager;
class QQuickView;
class ReadDataHandler;
class SettingsStore;
struct PageManagerRow;

// The page manager of a headset's audio page, published as "hp_audio_manager"
// for the "TZ4" and "TZ6" headsets: master volume, channel balance with its
// lock, the equaliser switch and its ten bands, the virtual bass and treble
// brilliance of the "TZ4", and the equaliser curves: the standard and esports
// presets of the model's device profile and the user's own custom effects in a
// JSON file per model.
//
// The headset is read and written on the request worker, one exchange at a
// time (a change asked meanwhile waits for the answer), and the properties
// follow the answers; the headset operations report nothing. A page load only
// reads: it takes the volumes, the balance and the bands from the headset and
// selects the preset whose gains match, so opening the page changes nothing on
// the headset.
class HpAudioManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int lockState READ lockState WRITE setLockState NOTIFY lockVolStateChanged)
    Q_PROPERTY(int eqState READ eqState WRITE setEqState NOTIFY eqStateChanged)
    Q_PROPERTY(int mainVolVal READ mainVolVal WRITE setMainVolVal NOTIFY mainVolValChanged)
    Q_PROPERTY(int leftVolVal READ leftVolVal WRITE setLeftVolVal NOTIFY leftVolValChanged)
    Q_PROPERTY(int rightVolVal READ rightVolVal WRITE setRightVolVal NOTIFY rightVolValChanged)
    Q_PROPERTY(int eqVal0 READ eqVal0 WRITE setEqVal0 NOTIFY eqVal0Changed)
    Q_PROPERTY(int eqVal1 READ eqVal1 WRITE setEqVal1 NOTIFY eqVal1Changed)
    Q_PROPERTY(int eqVal2 READ eqVal2 WRITE setEqVal2 NOTIFY eqVal2Changed)
    Q_PROPERTY(int eqVal3 READ eqVal3 WRITE setEqVal3 NOTIFY eqVal3Changed)
    Q_PROPERTY(int eqVal4 READ eqVal4 WRITE setEqVal4 NOTIFY eqVal4Changed)
    Q_PROPERTY(int eqVal5 READ eqVal5 WRITE setEqVal5 NOTIFY eqVal5Changed)
    Q_PROPERTY(int eqVal6 READ eqVal6 WRITE setEqVal6 NOTIFY eqVal6Changed)
    Q_PROPERTY(int eqVal7 READ eqVal7 WRITE setEqVal7 NOTIFY eqVal7Changed)
    Q_PROPERTY(int eqVal8 READ eqVal8 WRITE setEqVal8 NOTIFY eqVal8Changed)
    Q_PROPERTY(int eqVal9 READ eqVal9 WRITE setEqVal9 NOTIFY eqVal9Changed)
    Q_PROPERTY(QStringList standardEffectsNames READ standardEffectsNames NOTIFY standardEffectsNamesChanged)
    Q_PROPERTY(QStringList esportsEffectsNames READ esportsEffectsNames NOTIFY esportsEffectsNamesChanged)
    Q_PROPERTY(QStringList customEffectsNames READ customEffectsNames NOTIFY customEffectsNamesChanged)
    Q_PROPERTY(int currentCategory READ currentCategory WRITE setCurrentCategory NOTIFY currentCategoryChanged)
    Q_PROPERTY(int currentEffectIndex READ currentEffectIndex WRITE setCurrentEffectIndex
                   NOTIFY currentEffectIndexChanged)
    Q_PROPERTY(bool doNotRemindAgain READ doNotRemindAgain WRITE setDoNotRemindAgain NOTIFY doNotRemindAgainChanged)
    Q_PROPERTY(QString deviceName READ deviceName WRITE setDeviceName NOTIFY deviceNameChanged)
    Q_PROPERTY(int virtualBassState READ virtualBassState WRITE setVirtualBassStateValue
                   NOTIFY virtualBassStateChanged)
    Q_PROPERTY(int virtualBassLevel READ virtualBassLevel WRITE setVirtualBassLevelValue
                   NOTIFY virtualBassLevelChanged)
    Q_PROPERTY(int virtualBassCutOffFrequency READ virtualBassCutOffFrequency
                   WRITE setVirtualBassCutOffFrequencyValue NOTIFY virtualBassCutOffFrequencyChanged)
    Q_PROPERTY(int audioBrilliantState READ audioBrilliantState WRITE setAudioBrilliantStateValue
                   NOTIFY audioBrilliantStateChanged)
    Q_PROPERTY(int audioBrilliantLevel READ audioBrilliantLevel WRITE setAudioBrilliantLevelValue
                   NOTIFY audioBrilliantLevelChanged)
    // The page has taken what the headset keeps (the first read has answered).
    Q_PROPERTY(bool headsetRead READ headsetRead NOTIFY headsetReadChanged)

public:
    static constexpr int BandCount = 10;
    static constexpr int PromptMs = 3000;

    HpAudioManager(QQuickView* window, BaseDevice* device, PromptManager* promptManager, const QString& deviceName,
                   QObject* parent = nullptr);

    // The row that creates this manager for the "TZ4" and "TZ6" headsets.
    static PageManagerRow pageManagerRow();
    // The models that get the audio, surround, microphone and headset settings pages.
    static bool isEffectsHeadset(const QString& deviceName);
    // The worker that carries out the exchanges with the headset; without one
    // they run at once on the calling thread.
    void setWorker(ReadDataHandler* worker);

    Q_INVOKABLE void loadInfo();
    Q_INVOKABLE void setMainVolumnValue(int value);
    Q_INVOKABLE void setLeftVolumnValue(int value);
    Q_INVOKABLE void setRightVolumnValue(int value);
    Q_INVOKABLE void setLockVolStateValue(int value);
    Q_INVOKABLE void setEQStateValue(int value);
    Q_INVOKABLE void setEqValue(int index, int value);
    Q_INVOKABLE QVariantList getEqValues();
    Q_INVOKABLE void setVirtualBassStateValue(int value);
    Q_INVOKABLE void setVirtualBassLevelValue(int value);
    Q_INVOKABLE void setVirtualBassCutOffFrequencyValue(int value);
    Q_INVOKABLE void setAudioBrilliantStateValue(int value);
    Q_INVOKABLE void setAudioBrilliantLevelValue(int value);
    Q_INVOKABLE int getVirtualBassStateValue();
    Q_INVOKABLE int getVirtualBassLevelValue();
    Q_INVOKABLE int getVirtualBassCutOffFrequencyValue();
    Q_INVOKABLE int getAudioBrilliantStateValue();
    Q_INVOKABLE int getAudioBrilliantLevelValue();
    Q_INVOKABLE void readDoNotRemindAgain();
    Q_INVOKABLE void writeDoNotRemindAgain();

    // Presets and custom effects.
    Q_INVOKABLE void loadEffectEqValues(int category, int index);
    Q_INVOKABLE void setCurrentCategory(int category);
    Q_INVOKABLE void saveCurrentEffectToCustom(const QString& name);
    Q_INVOKABLE void saveCurrentEffectToCustom() { saveCurrentEffectToCustom(QString()); }
    Q_INVOKABLE void deleteCustomEffect(int index);
    Q_INVOKABLE void resetCurrentEffect();

    int lockState() const { return m_lockState; }
    void setLockState(int value);
    int eqState() const { return m_eqState; }
    void setEqState(int value);
    int mainVolVal() const { return m_mainVolVal; }
    int leftVolVal() const { return m_leftVolVal; }
    void setLeftVolVal(int value);
    int rightVolVal() const { return m_rightVolVal; }
    void setRightVolVal(int value);
    int eqVal(int band) const { return m_eq[band]; }
    void setEqVal(int band, int value);
    int eqVal0() const { return m_eq[0]; }
    int eqVal1() const { return m_eq[1]; }
    int eqVal2() const { return m_eq[2]; }
    int eqVal3() const { return m_eq[3]; }
    int eqVal4() const { return m_eq[4]; }
    int eqVal5() const { return m_eq[5]; }
    int eqVal6() const { return m_eq[6]; }
    int eqVal7() const { return m_eq[7]; }
    int eqVal8() const { return m_eq[8]; }
    int eqVal9() const { return m_eq[9]; }
    void setEqVal0(int v) { setEqVal(0, v); }
    void setEqVal1(int v) { setEqVal(1, v); }
    void setEqVal2(int v) { setEqVal(2, v); }
    void setEqVal3(int v) { setEqVal(3, v); }
    void setEqVal4(int v) { setEqVal(4, v); }
    void setEqVal5(int v) { setEqVal(5, v); }
    void setEqVal6(int v) { setEqVal(6, v); }
    void setEqVal7(int v) { setEqVal(7, v); }
    void setEqVal8(int v) { setEqVal(8, v); }
    void setEqVal9(int v) { setEqVal(9, v); }
    QStringList standardEffectsNames() const;
    QStringList esportsEffectsNames() const;
    QStringList customEffectsNames() const;
    int currentCategory() const { return m_currentCategory; }
    int currentEffectIndex() const { return m_currentEffectIndex; }
    void setCurrentEffectIndex(int value);
    bool doNotRemindAgain() const { return m_doNotRemindAgain; }
    void setDoNotRemindAgain(bool value);
    QString deviceName() const { return m_deviceName; }
    void setDeviceName(const QString& value);
    int virtualBassState() const { return m_virtualBassState; }
    int virtualBassLevel() const { return m_virtualBassLevel; }
    int virtualBassCutOffFrequency() const { return m_virtualBassCutOffFrequency; }
    int audioBrilliantState() const { return m_audioBrilliantState; }
    int audioBrilliantLevel() const { return m_audioBrilliantLevel; }
    bool locked() const { return m_locked; }
    bool headsetRead() const { return m_headsetRead; }
    QString customEffectsFile() const { return m_customEffectsFile; }

public slots:
    // The system volume as the headset reports it: stored only.
    void setMainVolVal(int newMainVolVal);

signals:
    void lockVolStateChanged();
    void eqStateChanged();
    void mainVolValChanged();
    void leftVolValChanged();
    void rightVolValChanged();
    void eqVal0Changed();
    void eqVal1Changed();
    void eqVal2Changed();
    void eqVal3Changed();
    void eqVal4Changed();
    void eqVal5Changed();
    void eqVal6Changed();
    void eqVal7Changed();
    void eqVal8Changed();
    void eqVal9Changed();
    void standardEffectsNamesChanged();
    void esportsEffectsNamesChanged();
    void customEffectsNamesChanged();
    void currentCategoryChanged();
    void currentEffectIndexChanged();
    void doNotRemindAgainChanged();
    void deviceNameChanged();
    void virtualBassStateChanged();
    void virtualBassLevelChanged();
    void virtualBassCutOffFrequencyChanged();
    void audioBrilliantStateChanged();
    void audioBrilliantLevelChanged();
    void headsetReadChanged();

private:
    template <typename T>
    void assign(T& member, const T& value, void (HpAudioManager::*changed)())
    {
        if (member == value)
            return;
        member = value;
        emit(this->*changed)();
    }

    SettingsStore* settings() const;
    void takeHeadsetState(const QVariantMap& state);
    void showVolumes(int main, int left, int right);
    // A channel's volume moved by the user (the right one, else the left).
    void setChannelVolume(bool right, int value);
    void writeBands(const QJsonArray& values);
    void writeSetting(void (BaseDevice::*set)(int), int value, int& member, void (HpAudioManager::*changed)());
    void showPrompt(const QString& state, const QString& text);
    void loadPresetEffects();
    void loadCustomEffects();
    void writeCustomEffectsFile(bool deleted);
    QJsonArray* effectsOf(int category);
    // Selects the first effect of the three lists whose gains equal the bands; none otherwise.
    void selectMatchingEffect();
    static QStringList namesOf(const QJsonArray& effects, bool translate);

    QQuickView* m_window = nullptr;
    QPointer<BaseDevice> m_device;
    QPointer<PromptManager> m_prompt;
    QString m_deviceName;
    QString m_customEffectsFile;
    int m_lockState = 0;
    int m_eqState = 0;
    int m_mainVolVal = 0;
    int m_leftVolVal = 0;
    int m_rightVolVal = 0;
    bool m_locked = false;
    int m_eq[BandCount] = {};
    int m_virtualBassState = 0;
    int m_virtualBassLevel = 2;
    int m_virtualBassCutOffFrequency = 100;
    int m_audioBrilliantState = 0;
    int m_audioBrilliantLevel = 1;
    QJsonArray m_standardEffects;
    QJsonArray m_esportsEffects;
    QJsonArray m_customEffects;
    int m_currentCategory = 0;
    int m_currentEffectIndex = 0;
    bool m_doNotRemindAgain = false;
    bool m_headsetRead = false;
    SerialDeviceExchange m_exchange{this, m_device};
};
