#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QVector>

// Which pages, key-function tabs, remap tabs and light zones a device offers,
// decided from its type, model name, chip and connection. Only static lookups;
// nobody creates an object of this class.
class InteractiveManager : public QObject
{
    Q_OBJECT
public:
    explicit InteractiveManager(QObject* parent = nullptr);

    // Module ids of the device page, in bar order.
    static constexpr int KbLighting = 0;
    static constexpr int KbPerformance = 1;
    static constexpr int KbRemap = 2;
    static constexpr int KbScreen = 3;
    static constexpr int KbSettings = 4;
    static constexpr int KbTravel = 5;
    static constexpr int MsDpi = 20;
    static constexpr int MsRemap = 21;
    static constexpr int MsPerformance = 22;
    static constexpr int MsParameter = 23;
    static constexpr int MsSettings = 24;
    static constexpr int StScreenDevices = 25;
    static constexpr int StPlayShow = 26;
    static constexpr int StLights = 27;
    static constexpr int StSettings = 28;
    static constexpr int HpAudio = 40;
    static constexpr int HpSurround = 41;
    static constexpr int HpMicrophone = 42;
    static constexpr int HpSettings = 43;
    static constexpr int HpSoundEffects = 44;
    static constexpr int MsCrossDevice = 50;

    // `stationConfig` is the configuration a station of type 5 or 6 answered
    // (getBaseStationConfig), empty while it is not known: the screen modules
    // show only for a station that said it has a screen. Nothing is asked of a device.
    static QVector<int> getMenuIdList(int deviceType, const QString& deviceName, int chipType,
                                      const QString& connectType, const QVariantMap& stationConfig, int permission);
    // One map per module: "id_num", "name", "img".
    static QVariantList getMenuList(int deviceType, const QString& deviceName, int chipType,
                                    const QString& connectType, const QVariantMap& stationConfig, int permission);
    static QStringList getKeyTabList(const QString& deviceName);
    static QStringList getRemapTabList(int deviceType, const QString& deviceName, const QString& connectType,
                                       int chipType, int systemMode);
    static QStringList getLightZoneList(int deviceType, const QString& deviceName);
    // The Nordic 52 mice whose receiver is the game receiver, with a firmware folder of its own.
    static bool hasGameNordic52Receiver(const QString& deviceName);
};
