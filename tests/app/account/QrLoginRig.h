#pragma once

// The account object against the local stand-in of the maker's services (the
// QR-code login, and the name-and-password login, registration and logout): a fake clock (the scan poll, the tips' clears and the
// requests' time-outs follow it), in-memory settings and credential store, a
// main view to publish the login on, and the Qt messages of the test.

#include "AccountRequestWait.h"
#include "AccountStandInService.h"
#include "ClockTimer.h"
#include "FakeClock.h"
#include "FakeCredentialStore.h"
#include "LoginManager.h"
#include "MQuickView.h"
#include "MakerServicesStandIn.h"
#include "MemorySettingsStore.h"
#include "NetTestLog.h"
#include "QrStandInService.h"
#include "TestWait.h"

#include <QElapsedTimer>
#include <QTimer>

#include <functional>
#include <memory>

struct QrLoginRig
{
    using Area = MakerServicesStandIn::Area;

    FakeClock clock;
    MakerServicesStandIn standIn;
    std::unique_ptr<QrStandInService> qr;
    AccountStandInService* account = nullptr; // the stand-in owns it
    MemorySettingsStore settings;
    FakeCredentialStore credentials;
    std::unique_ptr<MQuickView> view;
    std::unique_ptr<LoginManager> manager;
    std::unique_ptr<NetTestLog> log;

    bool start()
    {
        Clock::install(&clock);
        log = std::make_unique<NetTestLog>();
        if (!standIn.start())
            return false;
        qr = std::make_unique<QrStandInService>(&standIn);
        account = new AccountStandInService(standIn.accounts());
        standIn.addService(Area::Account, account);
        standIn.pointProgramAt(&settings);
        view = std::make_unique<MQuickView>(0, 0);
        view->setConfigEngine(&settings);
        manager = std::make_unique<LoginManager>(view.get(), &credentials);
        return true;
    }

    ~QrLoginRig()
    {
        manager.reset();
        view.reset();
        standIn.releaseHeld();
        standIn.stop();
        Clock::install(nullptr);
    }

    // An account of the service's book (its password noted as a secret).
    StandInAccount* addAccount(const QString& name, const QString& password)
    {
        StandInAccount account;
        account.name = name;
        account.password = password;
        standIn.accounts().add(account);
        return standIn.accounts().find(name);
    }

    // The requests return at once: waits (up to TestWait::Ms) until no request
    // of the account object waits for its reply any more.
    void settle()
    {
        waitUntil([this]() { return !manager->busy() && !manager->qrWaiting(); });
    }

    // One period of the scan poll passes on the fake clock; the poll that is due
    // is sent and its reply handled inside.
    void tick(int periods = 1)
    {
        for (int i = 0; i < periods; ++i) {
            clock.advanceUs(qint64(LoginManager::ScanPollMs) * 1000);
            ClockTimer::processDue();
            settle();
        }
    }

    // The requests of `path` below the area's prefix.
    QList<NetTestRequest> requestsOf(Area area, const QByteArray& path) const { return standIn.requests(area, path); }
    int statusPolls() const { return requestsOf(Area::QrLongPoll, "connect/l/qrconnect").size(); }

    // Runs `step` from the event loop as soon as the stand-in has seen `count`
    // requests in all, that is inside the blocking call that waits for the last
    // of them. Gives up after TestWait::Ms and lets a held answer go, so that a
    // failing test ends.
    void whenRequested(int count, std::function<void()> step)
    {
        auto* poll = new QTimer;
        auto since = std::make_shared<QElapsedTimer>();
        since->start();
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll, count, step, since]() {
            if (standIn.requests().size() >= count) {
                poll->stop();
                poll->deleteLater();
                step();
            } else if (since->elapsed() > TestWait::Ms) {
                poll->stop();
                poll->deleteLater();
                standIn.releaseHeld();
            }
        });
        poll->start(2);
    }

    // The request waiting as the `count`th one runs into its time-out.
    void timeOutRequest(int count)
    {
        whenRequested(count, [this]() {
            clock.advanceUs(qint64(LoginManager::RequestTimeoutMs) * 1000);
            ClockTimer::processDue();
        });
    }

    // Log lines that hold a secret the stand-in handed out or took.
    QStringList secretLines()
    {
        QStringList found;
        for (const QString& line : log->lines()) {
            for (const QString& secret : standIn.accounts().secrets()) {
                if (line.contains(secret))
                    found << line;
            }
        }
        return found;
    }
};
