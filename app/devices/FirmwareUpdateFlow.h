#pragma once

#include "DeviceUpgradeWatch.h"

#include <QJsonArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QQuickView>
#include <QVariantMap>

#include <functional>
#include <memory>

class BaseDevice;
class DeviceRecordSource;
class SettingsStore;
class UpdateManager;

// The firmware update of a settings page, from the service's files to the
// device. The page decides what to update (which packages, which steps in
// which order); this flow does the rest alike for every page:
//
// - downloads from the firmware service, one at a time (manifests, release
//   logs, packages), only over https from the service's own host, redirects
//   included;
// - every package of a run is downloaded, checked against the "<X>SHA256" the
//   manifest publishes where it publishes one, and unpacked (PackageExtractor
//   and its bounds) before the first step starts, and every step's folder
//   holds its packages' files: a refused package never leaves one part of the
//   device updated and the rest old;
// - the steps run one after the other, each a device operation on its folder,
//   followed through DeviceUpgradeWatch, with one percentage over all steps
//   that never goes back and stays below 100 until the device's last answer:
//   100 comes only with finished(); a step's pause (the device restarting
//   between steps) is slept on a worker of the thread pool on the program's
//   clock, never on the GUI thread;
// - the enumeration is paused while the device is written and resumed at
//   every end;
// - every run ends exactly once: finished() when the last step completed,
//   failed(code, reason) at the first refusal, and nothing after it.
//
// The device's own check of the image (its upgrader's loadPackage) answers a
// step that it refuses with code 0 and the reason; the run ends there.
class FirmwareUpdateFlow : public QObject
{
    Q_OBJECT

public:
    // The settings key of the tag the CH585 parts' upgrade tool sends; no default.
    static const QString ToolTagSetting;
    // The chip types whose steps carry the tool tag as "ToolTag".
    static bool takesToolTag(int chipType);
    // The settings keys of the audio-chip headset firmware's own bytes that
    // its OTA update sends (hexadecimal text, seven and four bytes; no
    // default), carried by its steps as "OtaIdentification" and "OtaQueryTail".
    static const QString HeadsetOtaIdentificationSetting;
    static const QString HeadsetOtaQueryTailSetting;

    // A package of a run: fetched from url (empty: the manifest's address was
    // refused) into zipPath and unpacked into folder.
    struct Package
    {
        QString key;
        QString url;
        QString sha256;
        QString zipPath;
        QString folder;
    };

    enum class Operation { Upgrade, Light, Transparent, Screen, Solvane };

    // One write of the device: operation on folder (mode is firmwareUpgrade's
    // mode argument), for a part of chipType. packages names the packages whose
    // files the operation takes from the folder. prepare, when given, readies
    // the device right before the operation and refuses the step with false.
    struct Step
    {
        QString name;
        Operation operation = Operation::Upgrade;
        QString folder;
        int mode = -1;
        int chipType = -1;
        QVariantMap params;
        int pauseMs = 0;
        QStringList packages;
        std::function<bool(BaseDevice*)> prepare;
    };

    // The steps the pages share (FirmwareUpdateFlowSteps.cpp).
    // The transparent controller of a keyboard or headset: the Nordic chips
    // (6, 8, 11) in the new method with nordicParams after nordicPauseMs, the
    // light controller (chip 0) once it answers, with lightParams after
    // lightPauseMs; any other chip cannot take the step.
    static Step transparentControllerStep(const QString& name, const QString& folder, const QString& package,
                                          int chip, const QVariantMap& nordicParams,
                                          const QVariantMap& lightParams, int nordicPauseMs, int lightPauseMs);
    // The main controller of a mouse or station: chips 6 and 11 through their
    // transparent interface (interface 2), the others through firmwareUpgrade.
    static Step mainControllerStep(const QString& name, const QString& folder, const QStringList& packages,
                                   int chip, int pauseMs);
    // The radio of a mouse or station, written in the Nordic method newMethod.
    static Step radioStep(const QString& name, const QString& folder, const QString& package, int chip,
                          int pauseMs, bool newMethod);

    // The codes of failed() for the ends the flow finds itself; a device's
    // error passes its own code on.
    enum FailCode { Refused = 0, PackageFailed = -1, DeviceGone = -2 };

    explicit FirmwareUpdateFlow(DeviceRecordSource* scan, QObject* parent = nullptr);
    ~FirmwareUpdateFlow() override;

    // The service's addresses (firmware base, manifest and package URLs).
    UpdateManager* service() const { return m_service; }
    // Where the tool tag is read: the given settings, else those of the view
    // (an MQuickView's configEngine) at the step.
    void setSettings(SettingsStore* settings);
    void setSettingsFrom(QQuickView* view);

    // Downloads url into path (an old file there is removed first) and calls
    // done with the outcome, maybe before this returns. False, and done is not
    // called, when another download runs or the old file stays.
    bool fetch(const QString& url, const QString& path, std::function<void(bool)> done,
               const QString& sha256 = QString());
    // Fetches folder's version manifest into path; done gets its entries, or
    // false when the service is not usable for folder or the download failed.
    // False when nothing was started (done is not called then).
    bool fetchManifest(const QString& folder, const QString& path,
                       std::function<void(bool, const QJsonArray&)> done);
    // Fetches the release log name of folder into path and hands show its
    // blocks in the language that languageName gives at the answer
    // (UpdateManager::releaseNotesBlocks); a log that cannot be fetched, now or
    // at all, shows the block that says so. show is called once, maybe before
    // this returns.
    void fetchReleaseNotes(const QString& folder, const QString& name, const QString& path,
                           const std::function<QString()>& languageName,
                           const std::function<void(const QStringList&)>& show);
    bool isFetching() const { return m_fetching; }

    // Starts a run on device. False when a run is on its way (nothing changes);
    // every other call ends in finished() or failed() exactly once.
    bool start(BaseDevice* device, const QList<Package>& packages, const QList<Step>& steps);
    bool isRunning() const { return m_running; }
    // Why the last run failed, in words (the device's own where it gave them);
    // empty while a run is on its way and after a run that finished.
    QString failure() const { return m_failure; }
    // The names of the steps not yet started (one waiting out its pause too).
    QStringList pendingSteps() const;
    QStringList pendingPackages() const;

signals:
    void progress(int percent);
    void finished();
    void failed(int code, const QString& reason);

private:
    void onFetched(bool success);
    void nextPackage();
    void onPackageFetched(bool success);
    bool stepsHaveTheirFiles();
    void nextStep();
    void runStep(const Step& step);
    void startStep(const Step& step);
    void onPauseOver(quint64 run);
    void onStepProgress(int percent);
    void onStepFinished();
    void fail(int code, const QString& reason);
    void setScanPaused(bool paused);
    bool addressAllowed(const QString& url) const;
    QString toolTag() const;
    // The text of a setting, trimmed; empty when it is unset or no text.
    QString settingText(const QString& key) const;

    UpdateManager* m_service = nullptr;
    QPointer<DeviceRecordSource> m_scan;
    QPointer<SettingsStore> m_settings;
    QPointer<QQuickView> m_view;
    DeviceUpgradeWatch m_watch;

    bool m_fetching = false;
    std::function<void(bool)> m_fetched;

    bool m_running = false;
    bool m_scanPaused = false;
    QPointer<BaseDevice> m_device;
    QList<Package> m_packages;
    Package m_package;
    QMap<QString, QStringList> m_unpacked;
    QList<Step> m_steps;
    // The step that starts when its pause is over, and the run it belongs to.
    struct PauseTicket;
    std::shared_ptr<PauseTicket> m_ticket;
    Step m_pausedStep;
    bool m_pausing = false;
    quint64 m_runNumber = 0;
    int m_stepIndex = 0;
    int m_stepCount = 0;
    int m_shownProgress = 0;
    QString m_failure;
};
