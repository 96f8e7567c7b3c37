#pragma once

#include "DeviceMaps.h"
#include "ZorviDeviceGlobal.h"

#include <QObject>
#include <QString>
#include <QVariantList>

class BaseProtocol;
class ScreenDataToDevice;

// The command channel to the station's small colour screen (240 x 135). Each
// operation is a short screen command carried inside the station's LCD transfer
// (command 4005): byte 0 a length, byte 1 the command code, the arguments
// behind; the screen's answer starts at reply byte 4. Pictures go another way:
// the upload worker sends them over the screen controller's own HID interface.
//
// The station creates one when it reports a screen and deletes it on close; the
// screen never outlives the protocol object it was given.
class ZORVIDEVICE_EXPORT BaseScreen : public QObject
{
    Q_OBJECT
public:
    static constexpr int PictureSlotCount = 8;

    BaseScreen(BaseProtocol* protocol, const QString& deviceName, const QString& connectType,
               QObject* parent = nullptr);
    ~BaseScreen() override;

    virtual bool sendPictureInfo(QString path, unsigned int pictureId);
    virtual bool setIntervalTime(int value);
    virtual bool inTestMode();
    virtual bool setScreenLight(int brightness);
    virtual int getScreenLight();
    virtual bool setHomeBackground(int index);
    virtual ResultMap getHomeBackground();
    virtual ResultMap getPlayOrder();
    virtual bool setPlayOrder(QVariantList order, int count);
    virtual bool setImageName(int slot, QString name);
    virtual ResultMap getImageName();
    virtual bool deleteImage(int slot);
    virtual bool setReplacement();
    virtual ResultMap getScreenCvtTime();
    virtual bool setScreenCvtTime(int index, int time);
    virtual bool inScreenUpdateMode();
    virtual ResultMap getScreenVersion();
    virtual ResultMap getScreenIsBootloader();
    virtual bool setScreenSelfTest();
    virtual bool setLightTest();
    virtual bool endScreenUpdate();

    ScreenDataToDevice* uploadWorker() const { return uploadThread; }

signals:
    // An upload that sendPictureInfo started went through, every frame answered.
    void signalUpdateCompleted();
    // An upload ended without reaching the screen whole.
    void signalUpdateFailed(int errorCode, QString errorMsg);

private:
    // Sends the first `length` bytes of commandBuffer; the reply replaces them.
    // The caller holds the exchange lock.
    bool exchange(int length);
    bool setter(const QByteArray& command, const char* name);
    ResultMap getReturnResults(QString code, QString msg, QVariantList data);
    ResultMap getReturnResults(QString code, QString msg, QVariantMap data);

    BaseProtocol* protocol = nullptr;
    ScreenDataToDevice* uploadThread = nullptr;
    unsigned char commandBuffer[65] = {};
    int pictureSlotCount = PictureSlotCount;
};
