#pragma once

#include "MouseForNordic54.h"

#include <QMutex>

#include <memory>

class BaseScreen;

// The receiver base station: a Nordic-54 receiver in a stand on which its paired
// mouse is placed. The mouse's DPI levels, report rate, configurations and
// battery go through the inherited mouse operations; the station adds its own
// configuration report (screen, network, battery), its version, the factory
// reset, two light zones (the light strip and the nameplate) and, on the models
// with a screen, the screen's command channel, to which it forwards the screen
// operations of the device API.
//
// It turns the station's own input reports into the device API's signals: the
// status of the paired mouse (report 7) and a lighting mode chosen on the stand
// (report 0xBC).
class ZORVIDEVICE_EXPORT BaseStation : public MouseForNordic54
{
    Q_OBJECT
public:
    static constexpr quint8 StatusReportId = 0x07;
    static constexpr quint8 LightReportId = 0xBC;
    // The reset answers at once; the station needs a second before it is back.
    static constexpr int ResetSettleMs = 1000;
    static constexpr int ConfigChangePauseMs = 100;
    static constexpr int SingleLedPauseMs = 100;

    BaseStation(QString deviceName, QString connectType, QObject* parent = nullptr);
    ~BaseStation() override;

    ResultMap getDgCurLightModel() override;
    bool changeDgCurLightModel(int mode) override;
    ResultMap getDgLogoCurLightModel() override;
    bool changeDgLogoCurLightModel(int mode) override;
    ResultMap getDgLightModelInfo(int mode) override;
    ResultMap getDgLogoLightModelInfo(int mode) override;
    ResultMap getDgSingleLightModelInfo(int mode) override;
    bool updateDgLightModeInfo(QVariantMap info) override;
    bool updateDgLogoLightModeInfo(QVariantMap info) override;
    bool setDgChargeLightModeInfo(QVariantMap info) override;
    bool setDgLightModeOnOffInfo(QVariantMap info) override;
    bool updateSingleDgLightModeInfo(QVariantMap info) override;

    ResultMap getBaseStationConfig() override;
    void setBaseScreenInit() override;

    bool sendPictureInfo(QString path, unsigned int pictureId) override;
    bool setIntervalTime(int value) override;
    bool inTestMode() override;
    bool inScreenUpdateMode() override;
    ResultMap getScreenVersion() override;
    ResultMap getScreenIsBootloader() override;
    bool setScreenSelfTest() override;
    bool setLightTest() override;
    bool setScreenLight(int brightness) override;
    int getScreenLight() override;
    bool endScreenUpdate() override;
    bool isBaseScreenNull() override;
    bool setHomeBackground(int index) override;
    ResultMap getHomeBackground() override;
    ResultMap getPlayOrder() override;
    bool setPlayOrder(QVariantList order, int count) override;
    bool setImageName(int slot, QString name) override;
    ResultMap getImageName() override;
    bool deleteImage(int slot) override;
    bool setReplacement() override;
    ResultMap getScreenCvtTime() override;
    bool setScreenCvtTime(int index, int time) override;

    ResultMap getBaseStandVersion() override;
    bool resStationDefaultSet() override;

    void RecvSlot(const QByteArray& report) override;

protected:
    // Where the station's own version command is the receiver version query's
    // frame (the stations with a screen), the station answers that query with
    // its version parts in bytes 1 to 4, byte 4 the most significant.
    QString receiverVersionText(const quint8* reply) const override;

    // The fields of the mouse's status that a notice carries.
    struct Notice
    {
        int dpiIndex = 0;
        int batteryState = 0;
        int battery = 0;
        int rateIndex = 0;
        int configuration = 0;
        int mousePid = 0;
        int code = 0;
    };
    // Index of a report-rate code; a code the table lacks is entered as 125 Hz.
    int rateIndexOf(quint8 code);
    // Compares a status notice with the remembered configuration, DPI level and
    // rate, signals what changed, remembers the new values and sends the battery,
    // custom and internet signals. `configName` names the reported configuration.
    void handleStatus(const Notice& notice, const std::function<QString()>& configName,
                      const std::function<bool()>& loadDpiLists);
    // "OldName" and "OldDeviceType" of the device record the GUI keeps.
    void addOldDevice(QVariantMap& map) const;

    // One lighting command over stationBuffer: zeroed, the payload written from
    // byte 0, the reply read back into it.
    using LightCommand = bool (BaseProtocol::*)(uint8_t*, uint8_t);
    bool lightWrite(LightCommand command, const QByteArray& payload, const char* name);
    bool lightRead(LightCommand command, const QByteArray& payload);
    ResultMap readModeInfo(LightCommand command, int mode, const char* ok, const char* fail);

    // The screen in use, for one operation: the request worker calls through
    // the copy it got, so a screen that the GUI replaces or a close lets go of
    // stays whole until the operation that runs on it has returned.
    std::shared_ptr<BaseScreen> currentScreen() const;
    // The protocol object is about to be deleted: every screen still held
    // lets go of it, after the operation that runs on it.
    void detachScreens();
    // Takes the screen out of the station; it goes when its last operation
    // ends.
    void releaseScreen();

    std::shared_ptr<BaseScreen> screen;
    // Screens that a newer one replaced while an operation may still run on
    // them; they too let go of the protocol object before it is deleted.
    QList<std::weak_ptr<BaseScreen>> m_replacedScreens;
    mutable QMutex m_screenLock;
    // Let go of the screen when the device's transfer thread ends (before the
    // protocol object is deleted) and when the protocol object goes; cut in the
    // destructor, so that they never run on a station that is half destroyed.
    QMetaObject::Connection m_screenProtocolLink;
    QMetaObject::Connection m_screenThreadLink;
    unsigned char stationBuffer[DataBufSize] = {};
    QString deviceName;
    QString connectType;
};
