#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class BaseDevice;

// Follows one device while one of its firmware interfaces is written. The
// device reports progress, completion and errors from its upgrade thread, so
// the reports are taken queued; those still queued when the interface has
// ended (a completion, an error, or the page stopping the flow) reach nobody.
//
// progress carries the device's own percent of the running interface; the
// settings page maps it over all its interfaces. finished and failed come once
// per interface, after the watch has stopped, so the page may watch the next
// interface from its handler.
class DeviceUpgradeWatch : public QObject
{
    Q_OBJECT

public:
    explicit DeviceUpgradeWatch(QObject* parent = nullptr);

    // Takes the device's reports until the interface ends. Watching again while
    // an interface runs changes nothing: a second connection would deliver every
    // report twice.
    void watch(BaseDevice* device);
    // Lets the device's reports go; those already queued are dropped.
    void stop();
    bool isRunning() const { return m_running; }
    // The interface did not start: ends it as the device's own error would.
    void fail(int code, const QString& text);

signals:
    void progress(int percent);
    void finished();
    void failed(int code, const QString& text);

private:
    void onProgress(int percent);
    void onFinished();

    QPointer<BaseDevice> m_device;
    bool m_running = false;
};
