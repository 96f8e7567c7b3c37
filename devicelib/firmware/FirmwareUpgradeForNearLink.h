#pragma once

#include "FirmwareImageRecord.h"
#include "FirmwareUpgrade.h"

#include <QMap>
#include <QString>

class BurnCtrlHidDfu;

// The upgrader of the NearLink parts (chip types 4 and 10): reads the one
// FWPKG package of the "binPath" folder, asks the device in its normal mode
// to restart into its boot mode and lets a BurnCtrlHidDfu burn the package's
// images there.
//
// The package is read and every image checked before anything reaches the
// device: loadPackage() refuses a package the reader refuses or one with no
// image to burn. A device that already waits in its boot mode (its
// normal-mode interface gone, the boot-mode one present, as after a failed
// run) is burned at once, without the mode command, so that a failed update
// can be retried.
//
// Every run ends with exactly one signal: emitUpdateFinished once the device
// answered the finish frame, else updateError (a stopped burn reports the
// stopping step's result and the image's name, or the finish frame's words).
// The progress in percent only grows and stays below 100 until the device
// answered the finish frame; 100 comes with the completion.
class ZORVIDEVICE_EXPORT FirmwareUpgradeForNearLink : public FirmwareUpgrade
{
    Q_OBJECT
public:
    static constexpr int Attempts = 5;
    static constexpr int ListPauseMs = 50;
    static constexpr int OpenPauseMs = 20;
    static constexpr int ModeCommandPauseMs = 200;
    static constexpr int DeviceNotFound = 0x3EA;
    static constexpr int DeviceNotOpened = 0x3EB;
    static constexpr int PackageRefused = 0;
    // Image types that are never handed to the burner.
    static constexpr int UnburnedTypeA = 13;
    static constexpr int UnburnedTypeB = 17;
    // The image table's walks do nothing on a larger table.
    static constexpr int MaxTableEntries = 4096;

    FirmwareUpgradeForNearLink(const QVariantMap& deviceMap, const QString& connectType,
                               QObject* parent = nullptr);
    ~FirmwareUpgradeForNearLink() override;

    // Reads the package of the "binPath" folder into an empty table and
    // builds the burner's plan from it; false leaves no plan.
    bool loadPackage() override;
    // Appends the images of the package at `path` to the table.
    void loadPackage(const QString& path);
    int doUpgrade() override;

    // The images handed to the burner, keyed from 0.
    QMap<int, FirmwareImageRecord> selectedImages() const;
    // Re-reads the packages of the selected images and brings the table and
    // the burner's plan up to date.
    void reloadPackages();
    // Copies the changed numbers of freshly read records into the table
    // (matched by package path and image name); true when something changed.
    bool refreshImages(const QList<FirmwareImageRecord>& fresh);
    // Hands the selected images to the burner (its plan is rebuilt); the
    // second only while no run uses the burner.
    void updateBurnList();
    void updateBurnListIfIdle();
    // Closes the burner's boot-mode interface.
    void closeDevices();
    // Percent of the value in the last progress range; 0 before a range.
    int percentOf(quint32 value) const;

protected:
    void run() override;

private:
    void onProgressRange(int minimum, int maximum);
    void onProgressValue(int value);
    // Whether the device waits in its boot mode with its normal-mode
    // interface gone.
    bool waitsInBootMode();
    // Finds and opens the device in its normal mode and sends the mode
    // command; false with the error emitted.
    bool sendModeCommand();
    void releaseNormalMode();
    void burn();

    int m_usage = 0;
    QString m_flashFile;
    QString m_connectType;
    int m_chipType = 0;
    QMap<int, FirmwareImageRecord> m_images;
    int m_progressRange = 0;
    // The highest percent reported in this run.
    int m_lastPercent = 0;
    BurnCtrlHidDfu* m_burner = nullptr;
};
