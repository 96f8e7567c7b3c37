#pragma once

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

class BaseDevice;
class QObject;
class ReadDataHandler;

// The writes of one page to its device: each runs on the request worker, and
// what follows from the device's answer (the page's properties, the profile, a
// refusal's prompt) runs on the page's thread once the answer is there. A
// change the user asks while a write still waits for its answer waits in turn
// and is then made from what the page shows after that answer, in the order
// the changes were asked. Without a worker (a page made on its own) a write
// runs at once on the calling thread. A write may name its failure: the chain
// tells it when the device did not take the write, also when the page has gone
// before the answer (the device unplugged, the user gone elsewhere), so that a
// change that never reached the device is never a silence.
class PageWriteChain
{
public:
    // `context` is the page: destroyed, it takes the answers still due with it.
    explicit PageWriteChain(QObject* context);

    void setWorker(ReadDataHandler* worker);
    // How the page tells a failure; it must not reach into the page, which may
    // have gone by then (the window's prompts, say).
    void tellFailuresWith(std::function<void(const QString& failure)> tell);

    // True when a write waits for its answer; `again` is then made after it
    // (and after the changes asked before it).
    bool waits(std::function<void()> again);
    // `exchange` with `device` on the worker, then `then` with whether the
    // device accepted it (false too when it did not run: no device, the device
    // no longer the current one). False when the device refused it at once
    // (without a worker) or there is no device; true when it accepted it or
    // the write is on its way. A non-empty `failure` is told before `then`
    // when the device did not take the write, and alone when the page has gone.
    bool write(BaseDevice* device, std::function<bool(BaseDevice* device)> exchange,
               std::function<void(bool accepted)> then, const QString& failure = QString());
    bool writing() const { return m_writing > 0; }

private:
    QPointer<QObject> m_context;
    QPointer<ReadDataHandler> m_worker;
    std::function<void(const QString&)> m_tell;
    int m_writing = 0;
    QList<std::function<void()>> m_waiting;
};
