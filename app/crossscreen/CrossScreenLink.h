#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <QVector>

// What the cross-screen manager needs of the clipboard link and of the LAN
// discovery behind it. The link announces this PC (its receiver's RF address,
// the mouse's product id, the RF buffer and the arrangement) to the other PCs
// of the same mouse, shares the clipboard while it is started, and reports
// which PC sits behind which receiver index (sigUpdateDevice: receiver index to
// {IP address, host name}) and a peer's arrangement (sigUpdateRFBuffer: the
// peer's RF buffer as texts, its arrangement one byte per entry).
//
// The program finds the link in PointerCenter; without one the cross-screen
// manager works offline, and in LAN mode the row of PCs names none of them.
// Everything runs on the GUI thread.
class CrossScreenLink : public QObject
{
    Q_OBJECT
public:
    explicit CrossScreenLink(QObject* parent = nullptr);
    ~CrossScreenLink() override;

    // The identity this PC announces (copies).
    virtual void setDeviceInfo(int rf, int pid, const QVector<int>& rfBuffer, const QVector<int>& deviceArray) = 0;
    // Clipboard sharing on: announces the identity last given; false when it
    // cannot (no identity yet, no host name).
    virtual bool start() = 0;
    // Clipboard sharing off.
    virtual bool stop() = 0;
    // Sends this PC's clipboard to the PC at `ip` after the mouse moved there;
    // false when sharing does not run or that PC may not receive it.
    virtual bool sendClipboardTo(const QString& ip) = 0;
    // The LAN discovery of the PCs of this mouse: begun in LAN mode (mode 0 with
    // clipboard sharing on), stopped whenever the mode is set again.
    virtual void beginDiscovery(int mode) = 0;
    virtual void stopDiscovery() = 0;

signals:
    void sigUpdateDevice(QMap<int, QStringList> buffer);
    void sigUpdateRFBuffer(QStringList buffer, QByteArray array);
    // Each time the LAN discovery is begun: whether it started.
    void sigLanStarted(bool started);
};
