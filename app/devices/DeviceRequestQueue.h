#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

class BaseDevice;
class ReadDataHandler;

// What the device pages need of the data pipeline's request worker: the device it
// reads, its pause switch, emptying its queue, the firmware-version request and
// the write reports. This base answers nothing: it keeps the device and the pause
// state and drops every request, which is what the program does while no worker
// is attached. The page managers' read wiring connects to the worker itself.
class DeviceRequestQueue : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~DeviceRequestQueue() override;

    virtual void setDevice(BaseDevice* device);
    BaseDevice* device() const;
    // Pausing stops the worker between tasks; clearing the pause also drops what is queued.
    virtual void setPaused(bool paused);
    bool isPaused() const;
    virtual void clearTaskQueue();
    // Starts the worker thread.
    virtual void start();
    // The object whose request methods and result signals the page managers are
    // wired to, and which the profile converter is connected to.
    virtual QObject* worker();
    // The data pipeline's worker behind this queue, null when there is none. The
    // enumeration takes a departing device away from it before it closes the device.
    virtual ReadDataHandler* reader() const;

public slots:
    virtual void setReadFwVersion();
    // The full read of the device's state for the profile converter.
    virtual void requestFullRead(QString fileName);
    // Writes profile data to the device; without a worker it fails at once, so
    // that nobody waits for a progress that never comes.
    virtual void requestProfileWrite(QVariantMap dataMap, int writeType);

signals:
    void emitFwVersionChanged(QVariantMap retMap);
    void writeProgressChanged(int percent, QString msg, int writeType);
    void writeDataError(QString msg);
    void emitReadDeviceData(QVariantMap dataMap, QString fileName);

protected:
    void notePaused(bool paused) { m_paused = paused; }

private:
    QPointer<BaseDevice> m_device;
    bool m_paused = false;
};
