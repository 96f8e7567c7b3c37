#pragma once

// The account object's requests return at once and end in requestFinished:
// a test runs an operation and waits for that signal (up to TestWait::Ms).

#include "LoginManager.h"
#include "TestWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>
#include <QVariantMap>

#include <functional>

// Turns the event loop until `done` holds or TestWait::Ms passed; wakes at
// every event (a reply's bytes), not at a polling step.
inline bool waitUntil(const std::function<bool()>& done)
{
    QElapsedTimer since;
    since.start();
    QTimer wake;
    wake.start(20);
    while (!done()) {
        if (since.elapsed() > TestWait::Ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// The reply map of the request that `call` starts; empty when none ended.
inline QVariantMap accountReply(LoginManager* manager, const std::function<void()>& call)
{
    QSignalSpy finished(manager, &LoginManager::requestFinished);
    call();
    waitUntil([&finished]() { return !finished.isEmpty(); });
    return finished.isEmpty() ? QVariantMap() : finished.last().at(1).toMap();
}
