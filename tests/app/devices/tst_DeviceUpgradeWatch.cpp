// The watch a settings page keeps on a device while one firmware interface is
// written: each row sends the device's reports as its upgrade thread does (they
// wait in the event queue), then lets the page act before the queue runs.
#include "BaseDevice.h"
#include "DeviceUpgradeWatch.h"
#include "TestMain.h"
#include "TestWait.h"

#include <QSignalSpy>
#include <QTest>

class tst_DeviceUpgradeWatch : public QObject
{
    Q_OBJECT

private slots:
    void queuedReports_data();
    void queuedReports();
};

void tst_DeviceUpgradeWatch::queuedReports_data()
{
    QTest::addColumn<bool>("watchTwice");
    QTest::addColumn<bool>("stopFirst");
    QTest::addColumn<bool>("errorFirst");
    QTest::addColumn<QList<int>>("progress");
    QTest::addColumn<int>("finished");
    QTest::addColumn<int>("failed");

    // Fault caught: an interface that ends hears nothing of its later reports.
    QTest::newRow("completion") << false << false << false << QList<int>{40, 100} << 1 << 0;
    // Fault caught: a completion still queued when the page stopped the flow
    // starting the next interface, or the last percentages shown after the stop.
    QTest::newRow("stopped while queued") << false << true << false << QList<int>{} << 0 << 0;
    // Fault caught: the completion queued behind an error taken as a second end.
    QTest::newRow("error, then completion") << false << false << true << QList<int>{40, 100} << 0 << 1;
    // Fault caught: a second watch on the running interface delivering every report twice.
    QTest::newRow("watched twice") << true << false << false << QList<int>{40, 100} << 1 << 0;
}

void tst_DeviceUpgradeWatch::queuedReports()
{
    QFETCH(bool, watchTwice);
    QFETCH(bool, stopFirst);
    QFETCH(bool, errorFirst);
    QFETCH(QList<int>, progress);
    QFETCH(int, finished);
    QFETCH(int, failed);

    BaseDevice device(QStringLiteral("ZVM1"), QStringLiteral("wired"));
    DeviceUpgradeWatch watch;
    QSignalSpy percents(&watch, &DeviceUpgradeWatch::progress);
    QSignalSpy ends(&watch, &DeviceUpgradeWatch::finished);
    QSignalSpy errors(&watch, &DeviceUpgradeWatch::failed);
    watch.watch(&device);
    if (watchTwice)
        watch.watch(&device);
    QVERIFY(watch.isRunning());

    emit device.emitSendUpdateProgress(40);
    emit device.emitSendUpdateProgress(100);
    if (errorFirst)
        emit device.updateError(3, QStringLiteral("the device left during the upgrade"));
    emit device.emitUpdateDfuFinished();
    QCOMPARE(percents.count(), 0);
    if (stopFirst)
        watch.stop();
    // A call queued behind the reports runs after all of them.
    bool queueRan = false;
    QMetaObject::invokeMethod(&watch, [&queueRan] { queueRan = true; }, Qt::QueuedConnection);
    QTRY_VERIFY_WITH_TIMEOUT(queueRan, TestWait::Ms);
    QCOMPARE(ends.count() + errors.count(), finished + failed);

    QList<int> seen;
    for (const QList<QVariant>& report : qAsConst(percents))
        seen << report.value(0).toInt();
    QCOMPARE(seen, progress);
    QCOMPARE(ends.count(), finished);
    QCOMPARE(errors.count(), failed);
    if (failed) {
        QCOMPARE(errors.first().value(0).toInt(), 3);
        QCOMPARE(errors.first().value(1).toString(), QStringLiteral("the device left during the upgrade"));
    }
    QVERIFY(!watch.isRunning());
}

KBAY_TEST_GUILESS_MAIN(tst_DeviceUpgradeWatch)
#include "tst_DeviceUpgradeWatch.moc"
