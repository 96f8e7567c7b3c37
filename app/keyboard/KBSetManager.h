#pragma once

#include "FirmwareUpdateFlow.h"
#include "PageWriteChain.h"
#include "ProductColorModel.h"
#include "WritesDuringRead.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QVariantMap>

struct PageManagerRow;
class BaseDevice;
class DeviceRecordSource;
class LanguageManager;
class PromptManager;
class ReadDataHandler;
class QQuickView;
class UpdateManager;

// The keyboard's settings page: firmware versions of the keyboard and its
// receiver, product colour, report rate, wireless sleep time and factory reset;
// and the firmware update of keyboard and receiver (KBSetManagerUpdate.cpp):
// the https manifest, and the packages and steps of an update, the light-control
// package first, which FirmwareUpdateFlow fetches, checks, unpacks and runs
// with one progress figure over all packages.
class KBSetManager : public QObject
{
    Q_OBJECT
    // Why the last update failed, in words; read on updateError().
    Q_PROPERTY(QString updateFailure READ updateFailure NOTIFY updateError)
    Q_PROPERTY(int sleepTime READ sleepTime WRITE setSleepTime NOTIFY sleepTimeChanged)
    Q_PROPERTY(QString curFWVersion READ curFWVersion WRITE setCurFWVersion NOTIFY curFWVersionChanged)
    Q_PROPERTY(QString curTransFWVersion READ curTransFWVersion WRITE setCurTransFWVersion NOTIFY curTransparentVersionChanged)
    Q_PROPERTY(QString curDongleVersion READ curDongleVersion WRITE setCurDongleVersion NOTIFY curDongleVersionChanged)
    Q_PROPERTY(QString curDongleTransVersion READ curDongleTransVersion WRITE setCurDongleTransVersion NOTIFY curDongleTransVersionChanged)
    Q_PROPERTY(QString lastFWVersion READ lastFWVersion WRITE setLastFWVersion NOTIFY lastFWVersionChanged)
    Q_PROPERTY(QString lastDongleVersion READ lastDongleVersion WRITE setLastDongleVersion NOTIFY lastDongleVersionChanged)
    Q_PROPERTY(bool isWired READ isWired WRITE setIsWired NOTIFY isWiredChanged)
    Q_PROPERTY(int prodColorType READ prodColorType WRITE setProdColorType NOTIFY prodColorTypeChanged)
    Q_PROPERTY(QString deviceName READ deviceName WRITE setDeviceName NOTIFY deviceNameChanged)
    Q_PROPERTY(int usbReport READ usbReport WRITE setUsbReport NOTIFY usbReportChanged)
    Q_PROPERTY(ProductColorModel* productColorModel READ productColorModel NOTIFY productColorModelChanged)

public:
    static constexpr int PromptMs = 3000;
    // Waits before a package write: the keyboard settles before the master
    // package, the light MCU before its package, and after switching over.
    static constexpr int MasterWaitMs = 4000;
    static constexpr int TransparentWaitMs = 3000;
    static constexpr int LightMcuWaitMs = 6000;

    KBSetManager(QQuickView* view, DeviceRecordSource* deviceHandler, BaseDevice* device, PromptManager* promptManager,
                 LanguageManager* languageManager, QObject* parent = nullptr);
    ~KBSetManager() override;

    static PageManagerRow pageManagerRow();
    // The request worker on which the page writes the keyboard.
    void setWorker(ReadDataHandler* worker);
    // The light-control version word as the manifest's dotted form ("1.2" for 258).
    static QString formatLightControlVersion(quint16 version);
    // The update log's HTML fragment of one "Package" element.
    static QString updateLogFragment(const QVariantMap& element, const QString& languageName, double scale,
                                     bool receiver);

    int sleepTime() const { return m_sleepTime; }
    void setSleepTime(int value);
    QString curFWVersion() const { return m_curFWVersion; }
    void setCurFWVersion(const QString& value);
    QString curTransFWVersion() const { return m_curTransFWVersion; }
    void setCurTransFWVersion(const QString& value);
    QString curDongleVersion() const { return m_curDongleVersion; }
    void setCurDongleVersion(const QString& value);
    QString curDongleTransVersion() const { return m_curDongleTransVersion; }
    void setCurDongleTransVersion(const QString& value);
    QString lastFWVersion() const { return m_lastFWVersion; }
    void setLastFWVersion(const QString& value);
    QString lastDongleVersion() const { return m_lastDongleVersion; }
    void setLastDongleVersion(const QString& value);
    bool isWired() const { return m_isWired; }
    void setIsWired(bool value);
    int prodColorType() const { return m_prodColorType; }
    Q_INVOKABLE void setProdColorType(int newColorType);
    QString deviceName() const { return m_deviceName; }
    void setDeviceName(const QString& value);
    int usbReport() const { return m_usbReport; }
    void setUsbReport(int value);
    ProductColorModel* productColorModel() const { return m_productColorModel; }

    QString dongleFolder() const { return m_dongleFolder; }
    UpdateManager* updateManager() const { return m_updateManager; }
    // The page's firmware update (its ends, for tests and the program's own checks).
    FirmwareUpdateFlow* updateFlow() const { return m_flow; }
    QString updateFailure() const { return m_flow->failure(); }

    Q_INVOKABLE void loadInfo(int pageIndex);
    Q_INVOKABLE bool writeSleepTime(int value);
    Q_INVOKABLE bool setUsbRp(int value);
    Q_INVOKABLE bool resetToDeviceDefaults();
    Q_INVOKABLE void writeProdColorType(int newColorType);
    Q_INVOKABLE void noUpdatingPop();

    Q_INVOKABLE void getRemoteFWVersion();
    Q_INVOKABLE void getRemoteDongleVersion();
    Q_INVOKABLE void downloadFWUpgradeFile();
    Q_INVOKABLE void downloadDongleUpgradeFile();
    Q_INVOKABLE void openFirmwareUpdateLogPopup();
    Q_INVOKABLE void openDongleUpdateLogPopup();

public slots:
    void onKBSetInfo(QVariantMap retMap);

signals:
    void emitGetKBSetInfoList();
    void sleepTimeChanged();
    void curFWVersionChanged();
    void curTransparentVersionChanged();
    void curDongleVersionChanged();
    void curDongleTransVersionChanged();
    void lastFWVersionChanged();
    void lastDongleVersionChanged();
    void isWiredChanged();
    void prodColorTypeChanged();
    void deviceNameChanged();
    void usbReportChanged();
    void productColorModelChanged();

    void lowFwVersionTip();
    void lastFwVersionTip();
    void noFwVersionTip();
    void needWiredTip();
    void progressNum(int num);
    void updateError();
    // The device took the whole update: the only success of a run.
    void updateFinished();
    void firmwareUpdateLogCleared();
    void firmwareUpdateLogAppended(QString str);
    void firmwareUpdateLogPopupOpened();
    void dongleUpdateLogCleared();
    void dongleUpdateLogAppended(QString str);
    void dongleUpdateLogPopupOpened();
    // The page shows the macOS notice as its own popup.
    void noUpdatingPopOpened(QString title, QString text);

private:
    struct Package
    {
        QString url;
        QString sha256;
    };

    void readDeviceInfo();
    void loadProductColorTypeConfig();
    void loadProdColorType();
    QString prodColorKey() const;
    void prompt(const QString& state, const QString& text) const;

    void checkRemoteVersion(bool receiver);
    void evaluateManifest(bool receiver, const QJsonArray& entries);
    void downloadPackage(bool receiver);
    QList<FirmwareUpdateFlow::Step> upgradeSteps();
    void stopUpdate();
    void downloadUpdateLog(bool receiver);
    void onUpdateLogDownloaded(bool success, int which, const QString& path);
    QString folderFor(bool receiver) const;
    static QString appDataFile(const QString& relative);

    QPointer<QQuickView> m_view;
    QPointer<DeviceRecordSource> m_deviceHandler;
    QPointer<BaseDevice> m_device;
    QPointer<PromptManager> m_prompt;
    // The user's writes while the page's read is on its way.
    WritesDuringRead m_writesDuringRead;
    PageWriteChain m_writes{this};
    QPointer<LanguageManager> m_language;
    QString m_dongleFolder;
    QString m_connectType;
    int m_chipType = -1;
    int m_wirelessChipType = -1;
    QString m_lightMCUPid;
    ProductColorModel* m_productColorModel = nullptr;
    FirmwareUpdateFlow* m_flow = nullptr;
    UpdateManager* m_updateManager = nullptr;

    int m_sleepTime = 0;
    QString m_curFWVersion;
    QString m_curTransFWVersion;
    QString m_curDongleVersion;
    QString m_curDongleTransVersion;
    QString m_lastFWVersion;
    QString m_lastDongleVersion;
    bool m_isWired = false;
    int m_prodColorType = 0;
    QString m_deviceName;
    int m_usbReport = -1;

    bool m_dongleMode = false;
    int m_logDownload = -1;
    QMap<QString, Package> m_packageUrls;
    QMap<QString, QString> m_pendingPackages;
    QString m_packageFolder;
};
