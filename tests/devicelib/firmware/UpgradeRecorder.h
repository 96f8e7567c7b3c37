/*
 * Collects an upgrader's progress, finish and error signals into plain fields that a test can
 * compare after a run. It attaches either to the upgrader itself or to the device object that
 * forwards the signals, and fills the same fields both ways. Delivery is queued, so nothing shows
 * up until the recorder's thread processes events.
 */
#pragma once

#include "BaseDevice.h"
#include "FirmwareUpgrade.h"

#include <QList>
#include <QObject>
#include <QStringList>

// What the upgrader reported, in order, received on the test's thread.
class UpgradeRecorder : public QObject
{
public:
    explicit UpgradeRecorder(FirmwareUpgrade& upgrader)
    {
        // Queued with this as context, the lambda runs on the recorder's thread, so the fields
        // need no lock.
        connect(&upgrader, &FirmwareUpgrade::emitSendUpdateProgress, this,
                [this](int num) { progress.append(num); }, Qt::QueuedConnection);
        connect(&upgrader, &FirmwareUpgrade::emitUpdateFinished, this,
                [this] { ++finished; }, Qt::QueuedConnection);
        connect(&upgrader, &FirmwareUpgrade::updateError, this,
                [this](int code, const QString& text) {
                    errors.append(code);
                    errorTexts.append(text);
                },
                Qt::QueuedConnection);
    }
    // The same, as the device object passes them on.
    explicit UpgradeRecorder(BaseDevice& device)
    {
        connect(&device, &BaseDevice::emitSendUpdateProgress, this,
                [this](int num) { progress.append(num); }, Qt::QueuedConnection);
        // The device object announces the finish under another signal name than the upgrader does.
        connect(&device, &BaseDevice::emitUpdateDfuFinished, this, [this] { ++finished; },
                Qt::QueuedConnection);
        connect(&device, &BaseDevice::updateError, this,
                [this](int code, const QString& text) {
                    errors.append(code);
                    errorTexts.append(text);
                },
                Qt::QueuedConnection);
    }
    // A run that ends properly gives exactly 1; a finish plus an error gives 2.
    int ends() const { return finished + int(errors.size()); }
    void clear()
    {
        // Signals still queued at this point arrive later and count towards the next run, so
        // process events first.
        progress.clear();
        errors.clear();
        errorTexts.clear();
        finished = 0;
    }

    QList<int> progress;
    QList<int> errors;
    // Same order as errors: entry i is the text sent with code i.
    QStringList errorTexts;
    int finished = 0;
};
