// The audio service's restart with its dependents on the fake service graph
// and the fake clock: the order, the shared time budget, paused and
// self-restarting services, failing calls, and a service the system does not
// know.

#include "FakeClock.h"
#include "FakeServiceManager.h"
#include "ServiceException.h"
#include "ServiceRestart.h"
#include "TestMain.h"

#include <QtTest>

using State = ServiceManager::State;

class tst_ServiceRestart : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void dependentsStopFirstStartLast();
    void stoppedServiceIsOnlyStarted();
    void failures_data();
    void failures();
    void unknownServiceIsNothingToRestart();

private:
    FakeClock clock;
    std::unique_ptr<FakeServiceManager> services;
};

void tst_ServiceRestart::init()
{
    Clock::install(&clock);
    services = std::make_unique<FakeServiceManager>();
    ServiceManager::install(services.get());
}

void tst_ServiceRestart::cleanup()
{
    ServiceManager::install(nullptr);
    Clock::install(nullptr);
}

// Fault caught: a dependent started before the service it needs, or stopped
// after it (the manager refuses to stop a service with running dependents).
void tst_ServiceRestart::dependentsStopFirstStartLast()
{
    services->addService(QStringLiteral("AudioSrv"), State::Running, {QStringLiteral("A"), QStringLiteral("B")},
                         300, 200);
    services->addService(QStringLiteral("A"), State::Running, {}, 100, 100);
    services->addService(QStringLiteral("B"), State::Running);
    QVERIFY(ServiceRestart::restartServiceWithDependents(QStringLiteral("AudioSrv")));
    QCOMPARE(services->log(), (QStringList{"stop A", "stop B", "stop AudioSrv", "start AudioSrv", "start B",
                                           "start A"}));
    for (const char* name : {"AudioSrv", "A", "B"})
        QCOMPARE(services->state(QLatin1String(name)), State::Running);
    QCOMPARE(services->openHandles(), 0);
}

// Fault caught: a stop control sent to a stopped service (which fails), or
// its dependents restarted with it.
void tst_ServiceRestart::stoppedServiceIsOnlyStarted()
{
    services->addService(QStringLiteral("AudioSrv"), State::Stopped, {QStringLiteral("A")});
    services->addService(QStringLiteral("A"), State::Running);
    QVERIFY(ServiceRestart::restartServiceWithDependents(QStringLiteral("AudioSrv")));
    QCOMPARE(services->log(), QStringList{"start AudioSrv"});
}

void tst_ServiceRestart::failures_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("minimumMs");
    QTest::newRow("25 s stop leaves 5 s for the starts")
        << "slow" << "Service start timed out on service \"AudioSrv\"" << 30000;
    QTest::newRow("paused service") << "paused" << "Service stop timed out on service \"AudioSrv\"" << 30000;
    QTest::newRow("dependent running again")
        << "restarts" << "StartService failed for service \"A\" (An instance of the service is already running.)"
        << 0;
    QTest::newRow("manager refused") << "manager" << "OpenSCManager failed (Access is denied.)" << 0;
    QTest::newRow("stop refused")
        << "stop" << "ControlService failed for service \"AudioSrv\" (Access is denied.)" << 0;
    QTest::newRow("dependents not listed")
        << "enumerate" << "EnumDependentServices failed for service \"AudioSrv\" (Access is denied.)" << 0;
    QTest::newRow("dependent not opened")
        << "open" << "OpenService failed for service \"A\" (Access is denied.)" << 0;
}

// Fault caught: a restart that waits without limit (two budgets instead of
// one), reports the wrong service or call, or leaves service handles open.
void tst_ServiceRestart::failures()
{
    QFETCH(QString, setup);
    QFETCH(QString, message);
    QFETCH(int, minimumMs);
    const bool slow = setup == QLatin1String("slow");
    services->addService(QStringLiteral("AudioSrv"),
                         setup == QLatin1String("paused") ? State::Paused : State::Running,
                         {QStringLiteral("A")}, slow ? 25000 : 0, slow ? 6000 : 0);
    services->addService(QStringLiteral("A"), State::Running);
    if (setup == QLatin1String("restarts"))
        services->setRestartsItself(QStringLiteral("A"));
    if (setup == QLatin1String("manager"))
        services->failCall(QStringLiteral("OpenSCManager"), QString(), 5);
    if (setup == QLatin1String("stop"))
        services->failCall(QStringLiteral("ControlService"), QStringLiteral("AudioSrv"), 5);
    if (setup == QLatin1String("enumerate"))
        services->failCall(QStringLiteral("EnumDependentServices"), QStringLiteral("AudioSrv"), 5);
    if (setup == QLatin1String("open"))
        services->failCall(QStringLiteral("OpenService"), QStringLiteral("A"), 5);
    const qint64 startNs = clock.elapsedNs();
    QString raised;
    try {
        ServiceRestart::restartServiceWithDependents(QStringLiteral("AudioSrv"));
    } catch (const ServiceException& exception) {
        raised = exception.message();
    }
    QCOMPARE(raised, message);
    const qint64 waitedMs = (clock.elapsedNs() - startNs) / 1000000;
    QVERIFY2(waitedMs >= minimumMs && waitedMs <= 30200, qPrintable(QString::number(waitedMs)));
    QCOMPARE(services->openHandles(), 0);
}

// Fault caught: the kit failing its installation on a system whose service
// manager has no audio service (on Linux: none at all).
void tst_ServiceRestart::unknownServiceIsNothingToRestart()
{
    ServiceManager::install(nullptr);
    QVERIFY(!ServiceRestart::restartServiceWithDependents(QStringLiteral("AudioSrv")));
    services->addService(QStringLiteral("Other"), State::Running);
    ServiceManager::install(services.get());
    QVERIFY(!ServiceRestart::restartServiceWithDependents(QStringLiteral("AudioSrv")));
    QVERIFY(services->log().isEmpty());
}

KBAY_TEST_GUILESS_MAIN(tst_ServiceRestart)
#include "tst_ServiceRestart.moc"
