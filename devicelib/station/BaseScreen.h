#pragma once

#include "DeviceMaps.h"
#include "ZorviDeviceGlobal.h"

#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <memory>

class BaseProtocol;
class ScreenDataToDevice;

// The command channel to the station's small colour screen (240 x 135). Each
// operation is a short screen command carried inside the station's LCD transfer
// (command 4005): byte 0 a length, byte 1 the command code, the arguments
// behind; the screen's answer starts at reply byte 4. Pictures go another way:
// the upload worker sends them over the screen controller's own HID interface.
//
// The station creates one when it reports a screen and lets go of it on close
// and on replacement; the request worker holds it for the operation it runs, so
// the last holder deletes it. Before the station's protocol object is deleted
// the screen lets go of it (detachProtocol), and its operations fail from then
// on instead of reaching a deleted object.
class ZORVIDEVICE_EXPORT BaseScreen : public QObject
{
    Q_OBJECT
public:
    static constexpr int PictureSlotCount = 8;

    BaseScreen(BaseProtocol* protocol, const QString& deviceName, const QString& connectType,
               QObject* parent = nullptr);
    ~BaseScreen() override;

    // A screen for shared ownership: whichever holder lets go last deletes it,
    // on the screen's own thread.
    static std::shared_ptr<BaseScreen> create(BaseProtocol* protocol, const QString& deviceName,
                                              const QString& connectType);
    // Waits for the operation that runs on the protocol object, then stops
    // using it: every later operation fails.
    void detachProtocol();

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

    // Held by every operation for as long as it uses the protocol object.
    QMutex protocolLock;
    BaseProtocol* protocol = nullptr;
    ScreenDataToDevice* uploadThread = nullptr;
    unsigned char commandBuffer[65] = {};
    int pictureSlotCount = PictureSlotCount;
};
