#pragma once

#include "SimNordic54Mouse.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSet>

#include <array>
#include <memory>

class QThread;

// A simulated receiver base station: the Nordic-54 mouse map (memory reads and
// writes, the configuration word at 0x10C, the configuration blocks) and the
// station's own commands, two header bytes each (report id, command byte), as
// the station's device type names them:
//   all:      C0 C1 C2 C3 strip lighting (update, parameters, mode, current),
//             F0 F1 F2 F3 nameplate lighting, C5 single-LED read and charge
//             light, D1 D2 radio channel (write, read), A0 82 light test,
//             AD 52 3D factory reset
//   type 4:   D0 light strip on/off, A1 version, B2 factory reset
//   type 5/6: C6 light strip on/off, C4 single-LED write and configuration
//             report, B0 version, D0 the screen's commands (LCD transfer)
// The screen behind the LCD transfer keeps eight named slots, the play order,
// eight display times, the home background, the brightness, its version, the
// boot flag and the update mode. Commands can be refused (status 0) by their
// command byte, screen commands by their screen code.
//
// On demand it sends the notices: the plain station's status (report 7, the
// paired mouse's connection flag in byte 18), the café station's status (code
// 0xB0 in byte 1, every field a byte later), its mouse (0xB1) and code-only
// (0xB3) notices, and lighting numbers (report 0xBC or 7).
class SimStation : public SimNordic54Mouse
{
public:
    static constexpr quint8 LcdTransfer = 0xD0;

    struct LightParams
    {
        quint8 brightness = 100;
        quint8 speed = 50;
        quint8 r = 0;
        quint8 g = 0;
        quint8 b = 0;
    };
    struct Led
    {
        quint8 r = 0;
        quint8 g = 0;
        quint8 b = 0;
        quint8 brightness = 0;
    };
    struct Lighting
    {
        quint8 stripMode = 1;
        quint8 chargeMode = 1;
        quint8 onOff = 1;
        quint8 logoMode = 1;
        QMap<int, LightParams> strip;
        QMap<int, LightParams> logo;
        QMap<QPair<int, int>, Led> leds;
    };
    struct Screen
    {
        std::array<QByteArray, 8> names; // 24 bytes each; 0xFF for an empty slot
        QList<quint8> order;
        quint8 shown = 0;
        std::array<quint16, 8> times{{0x00FF, 0x00FF, 0x00FF, 0x00FF, 0x00FF, 0x00FF, 0x00FF,
                                      0x00FF}};
        quint8 background = 0;
        quint8 brightness = 80;
        quint8 versionMajor = 1;
        quint8 versionMinor = 0;
        quint8 bootFlag = 0;
        bool updateMode = false;
        bool replacement = false;
        quint8 interval = 0;
        bool testMode = false;
    };
    // A status notice of the paired mouse.
    struct MouseStatus
    {
        quint8 dpiLevel = 0;
        quint8 batteryState = 0;
        quint8 battery = 100;
        quint8 rateCode = 0x01;
        quint8 configuration = 0;
        quint16 mousePid = 0;
        bool connected = true;
    };

    SimStation(quint16 vendorId, quint16 productId, const QString& serialNumber, quint8 prefix,
               int deviceType);

    int deviceType() const { return m_deviceType; }
    void setConfiguration(quint8 screen, quint8 network, quint8 battery);
    // The four version parts, the last the most significant (V4.3.2.1).
    void setVersion(quint8 p1, quint8 p2, quint8 p3, quint8 p4);
    // The version answers of the receiver family; the receiver query with
    // selector 1 names the paired mouse.
    using SimNordic54Mouse::setVersion;
    void setChannel(quint8 channel);
    quint8 channel() const;
    // The product id of the mouse paired behind the station, which the station
    // answers at the mouse's product id address (0x0004). Until one is set that
    // word holds the station's own product id.
    void setPairedMousePid(quint16 pid);
    Lighting lighting() const;
    void setLighting(const Lighting& lighting);
    Screen screen() const;
    void setScreen(const Screen& screen);
    int resets() const;
    int lightTests() const;
    // Configuration reports asked so far (types 5 and 6), and those asked from one thread.
    int configurationAsks() const;
    int configurationAsksFrom(const QThread* thread) const;

    void refuseCommand(quint8 commandByte);
    void refuseScreenCommand(quint8 code);
    // The name read of one slot is refused.
    void refuseNameRead(int slot);
    void clearRefusals();

    void pushStationStatus(const MouseStatus& status);
    void pushCafeStatus(const MouseStatus& status);
    void pushCafeMouse(quint16 mousePid);
    void pushCafeCodeOnly();
    void pushLightNumber(quint8 reportId, quint8 number);

    // The scenario family "station": the entries of "nordic54mouse" and
    // "deviceType", "config" ([screen, network, battery]), "version" ([p1..p4]),
    // "channel", "mousePid" (the paired mouse's product id), "lighting" ({"strip": mode, "logo": mode, "onOff", "charge",
    // "colour": "#rrggbb"}) and "screenNames" (a list of up to eight names).
    static std::shared_ptr<SimDevice> fromScenario(const QJsonObject& description);
    static void registerScenarioFamily();

protected:
    bool handleFamilyCommand(const QByteArray& report) override;
    // The mouse map's memory, the lighting ("lighting") and the screen's
    // settings ("screen": names, order, shown picture, times, background,
    // brightness, interval).
    void saveFlashLocked(QJsonObject& state) const override;
    bool restoreFlashLocked(const QJsonObject& state) override;

private:
    bool handleStationCommand(quint8 command, const QByteArray& report);
    QByteArray screenAnswer(const QByteArray& report, bool* ok);
    QByteArray lightReply(const LightParams& params, int mode) const;

    int m_deviceType;
    quint8 m_config[3] = {0, 0, 0};
    quint8 m_version[4] = {0, 0, 0, 1};
    quint8 m_channel = 0;
    Lighting m_lighting;
    Screen m_screen;
    int m_resets = 0;
    int m_lightTests = 0;
    QHash<const QThread*, int> m_configurationAsks;
    QSet<quint8> m_refused;
    QSet<quint8> m_refusedScreen;
    int m_refusedNameSlot = -1;
};
