#pragma once

// Complete where the property is declared, so that QML can read
// soundEffectModel whichever page is shown first.
#include "SoundEffectModel.h"

#include <QObject>
#include <QPointer>
#include <QString>

class BaseDevice;
struct PageManagerRow;

// The page manager of the sound-effects page of the headsets other than the
// "TZ4" and "TZ6", published as "sound_effects_manager": the names of one
// sound-effect category of the model's device profile and the folder of the
// pictures that illustrate them.
class HpSoundEffectsManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(SoundEffectModel* soundEffectModel READ soundEffectModel NOTIFY soundEffectModelChanged)
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentIndexChanged)

public:
    HpSoundEffectsManager(BaseDevice* device, const QString& deviceName, QObject* parent = nullptr);

    static PageManagerRow pageManagerRow();

    Q_INVOKABLE void loadInfo();
    Q_INVOKABLE void loadSoundEffectConfig(int index);

    SoundEffectModel* soundEffectModel() const { return m_soundEffectModel; }
    QString url() const { return m_url; }
    void setUrl(const QString& value);
    int currentIndex() const { return m_currentIndex; }
    void setCurrentIndex(int value);

signals:
    void soundEffectModelChanged();
    void urlChanged();
    void currentIndexChanged();

private:
    QPointer<BaseDevice> m_device;
    QString m_deviceName;
    SoundEffectModel* m_soundEffectModel = nullptr;
    QString m_url;
    int m_currentIndex = 0;
};
