#pragma once

#include "ZorviDeviceGlobal.h"

#include <QMap>
#include <QString>
#include <QThread>
#include <QVariantMap>

#include <atomic>

// The base of the firmware upgrade workers: a thread that runs one chip family's
// upgrade procedure and reports progress, completion and errors. The device object
// sets the running flag before it starts the worker and clears it to stop it.
class ZORVIDEVICE_EXPORT FirmwareUpgrade : public QThread
{
    Q_OBJECT
public:
    explicit FirmwareUpgrade(QObject* parent = nullptr);
    // A worker for the device of `deviceMap`: its vendor id ("Vid"), its product
    // id ("Pid", or "WirelessPid" through the receiver) and its interface
    // ("Iface", 0 when absent).
    FirmwareUpgrade(const QVariantMap& deviceMap, const QString& connectType,
                    QObject* parent = nullptr);
    ~FirmwareUpgrade() override;

    // The worker's parameters (text keys to text values), given before a start.
    void setParams(const QVariantMap& params);
    QMap<QString, QString> params() const { return m_params; }

    // Read by the worker's own thread while the device object's thread writes it.
    std::atomic<bool> running{false};

signals:
    void emitSendUpdateProgress(int num);
    void emitUpdateFinished();
    void updateError(int errorCode, QString errorMsg);

protected:
    QVariantMap m_deviceMap;
    int m_vid = 0;
    int m_pid = 0;
    int m_iface = 0;
    QMap<QString, QString> m_params;
};
