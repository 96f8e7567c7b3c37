#pragma once

#include "ZorviDeviceGlobal.h"

#include <QString>
#include <QThread>

#include <atomic>

// The base of the firmware upgrade workers: a thread that runs one chip family's
// upgrade procedure and reports progress, completion and errors. The device object
// sets the running flag before it starts the worker and clears it to stop it.
class ZORVIDEVICE_EXPORT FirmwareUpgrade : public QThread
{
    Q_OBJECT
public:
    explicit FirmwareUpgrade(QObject* parent = nullptr);
    ~FirmwareUpgrade() override;

    // Read by the worker's own thread while the device object's thread writes it.
    std::atomic<bool> running{false};

signals:
    void emitSendUpdateProgress(int num);
    void emitUpdateFinished();
    void updateError(int errorCode, QString errorMsg);
};
