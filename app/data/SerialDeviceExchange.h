#pragma once

#include "ReadDataHandler.h"

#include <QList>
#include <QPointer>
#include <QVariant>

#include <functional>

class BaseDevice;

// A page manager's exchanges with its device, one at a time on the request
// worker: each runs while the device is the worker's current device and its
// answer comes back on the manager's (the GUI) thread, queued; a change asked
// while one is running waits for that answer and is then asked again, so that
// it starts from what the device said last. A page's read asked again before
// the first one answered is the same read; a read that a change was asked
// after is not taken but asked again after that change, so that it shows
// neither what the change replaced nor what it has not yet written. Without a
// worker (a manager made on its own) each exchange runs at once on the calling
// thread. The manager's properties follow the answers, never the requests.
class SerialDeviceExchange
{
public:
    using Exchange = ReadDataHandler::Exchange;
    using Answer = std::function<void(const QVariant& result)>;

    // `context` is the manager: its end cancels the answers still to come.
    SerialDeviceExchange(QObject* context, BaseDevice* device);

    void setWorker(ReadDataHandler* worker);
    ReadDataHandler* worker() const { return m_worker; }
    BaseDevice* device() const { return m_device; }

    // A change is asked. True when an exchange is running: `again` is kept and
    // called once the exchanges before it have been answered.
    bool waits(std::function<void()> again);
    // Runs `exchange` with the device; `answer` gets what it returned, or an
    // invalid QVariant when it did not run (no device, the device no longer
    // the current one, the queue dropped).
    void run(Exchange exchange, Answer answer);
    // A write that answers nothing: `written` once it has run.
    void write(std::function<void(BaseDevice*)> write, std::function<void()> written);
    // The page's read of the device: run as run() does, in its turn; `answer`
    // is not called when a change was asked after it, and `again` (which asks
    // for the read again) is then called after that change.
    void read(std::function<void()> again, Exchange exchange, Answer answer);

private:
    void startRead(quint64 askedAt, std::function<void()> again, Exchange exchange, Answer answer);
    void answered();

    QObject* m_context = nullptr;
    QPointer<BaseDevice> m_device;
    QPointer<ReadDataHandler> m_worker;
    bool m_running = false;
    // Changes asked so far; a read waiting for its turn, and the count when it
    // was asked.
    quint64 m_changes = 0;
    bool m_readWaiting = false;
    quint64 m_readAskedAt = 0;
    QList<std::function<void()>> m_waiting;
};
