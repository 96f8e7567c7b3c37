#pragma once

#include "CrossScreenLink.h"

#include <QVector>

class KCloudClipboard;

// The clipboard link of the cross-screen manager: keeps what identifies this PC
// to its peers (its receiver's RF address, the mouse's product id, the RF buffer
// and the arrangement), turns it into the two texts the clipboard sharing
// controller announces (the user info "<pid hex>-<rf, 8 hex digits>-<host
// name>", the app data "<RF buffer, 8 hex digits each>-<arrangement, 2 each>"),
// starts and stops the controller, sends the clipboard after a switch and logs
// what the controller reports. One per process (getInstance); GUI thread.
class KCloudClipboardMgr : public CrossScreenLink
{
    Q_OBJECT
public:
    static KCloudClipboardMgr* getInstance();

    // Over a controller of its own (tests); the program's is KCloudClipboard's.
    explicit KCloudClipboardMgr(KCloudClipboard* controller, QObject* parent = nullptr);
    ~KCloudClipboardMgr() override;

    void setDeviceInfo(int rf, int pid, const QVector<int>& rfBuffer, const QVector<int>& deviceArray) override;
    bool start() override;
    bool stop() override;
    bool sendClipboardTo(const QString& ip) override;
    void beginDiscovery(int mode) override;
    void stopDiscovery() override;
    void publishAppData();

    static QString userInfo(int pid, int rf, const QString& hostName);
    // Empty when the RF buffer or the arrangement is.
    static QString appData(const QVector<int>& rfBuffer, const QVector<int>& deviceArray);

    KCloudClipboard* controller() const { return m_controller; }

private:
    KCloudClipboard* m_controller;
    int m_rf = 0;
    int m_pid = 0;
    QVector<int> m_rfBuffer;
    QVector<int> m_deviceArray;
};
