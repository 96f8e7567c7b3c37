// The kit chip's firmware update on the simulated kit device: the chunks and
// the progress a host sees, the chip's pacing, its finished report in the
// middle of the transfer, and every way the chip can fail the host (silence,
// leaving the bus), with all waits on the fake clock.

#include "KitRig.h"
#include "TestMain.h"
#include "VuqEcdApi.h"

#include <QtTest>

namespace {

struct Progress
{
    QList<QPair<int, int>> calls; // (stage, value)
    QList<int> stages() const
    {
        QList<int> result;
        for (const auto& call : calls)
            result.append(call.first);
        return result;
    }
    QList<int> percents() const
    {
        QList<int> result;
        for (const auto& call : calls) {
            if (call.first == 4)
                result.append(call.second);
        }
        return result;
    }
};

void heard(void* context, int value, int stage)
{
    static_cast<Progress*>(context)->calls.append({stage, value});
}

QByteArray image(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 31 + 7) & 0xFF);
    return bytes;
}

int chunksOf(int size)
{
    return (size + 62) / 63;
}

} // namespace

class tst_Kit7125Update : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void imageArrivesWhole_data();
    void imageArrivesWhole();
    void finishedMidTransfer();
    void freeFlowSendsWithoutWaiting();
    void failures_data();
    void failures();
    void noKitDevice();

private:
    int run(const QByteArray& bytes, Progress* progress, int mode = 1);
    std::unique_ptr<KitRig> rig;
};

void tst_Kit7125Update::init()
{
    rig = std::make_unique<KitRig>();
}

void tst_Kit7125Update::cleanup()
{
    rig.reset();
}

int tst_Kit7125Update::run(const QByteArray& bytes, Progress* progress, int mode)
{
    return _update_7125_fw(heard, progress, reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size(),
                           mode);
}

void tst_Kit7125Update::imageArrivesWhole_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QList<int>>("percents");
    QTest::newRow("two full chunks") << 126 << QList<int>{50, 100, 100};
    QTest::newRow("only a last part") << 10 << QList<int>{100};
    QTest::newRow("chunks and a last part") << 200 << QList<int>{33, 66, 100, 100};
    QTest::newRow("a firmware image") << 40000 << QList<int>();
}

// Fault caught: a lost or repeated chunk, a last part that never goes while
// the chip asks for a pause after every chunk, a division by no full chunks,
// or progress that a host cannot follow.
void tst_Kit7125Update::imageArrivesWhole()
{
    QFETCH(int, size);
    QFETCH(QList<int>, percents);
    const QByteArray bytes = image(size);
    rig->kit->scriptUpdate(chunksOf(size), 1);
    Progress progress;
    QCOMPARE(run(bytes, &progress, 0x1A5), 1);
    QCOMPARE(rig->kit->dataReports(), chunksOf(size));
    const QByteArray received = rig->kit->receivedImage();
    QCOMPARE(received.left(size), bytes);
    QCOMPARE(received.mid(size), QByteArray(received.size() - size, '\0'));
    QCOMPARE(int(rig->kit->lastMode()), 0xA5);
    const QList<int> stages = progress.stages();
    QCOMPARE(stages.mid(0, 4), (QList<int>{0, 1, 2, 3}));
    QCOMPARE(stages.mid(stages.size() - 2), (QList<int>{5, 6}));
    QCOMPARE(progress.calls.last().second, 1);
    if (!percents.isEmpty())
        QCOMPARE(progress.percents(), percents);
    else
        QCOMPARE(progress.percents().last(), 100);
    QCOMPARE(rig->kit->openConnections(), 0);
}

// Fault caught: a transfer that goes on, or reports success, after the chip
// said it is finished.
void tst_Kit7125Update::finishedMidTransfer()
{
    rig->kit->scriptUpdate(10, 1);
    rig->kit->scriptFinishedAt(3, 0);
    Progress progress;
    QCOMPARE(run(image(630), &progress), 0);
    QCOMPARE(rig->kit->dataReports(), 4);
    QCOMPARE(progress.calls.last(), qMakePair(6, 0));
    QVERIFY(!progress.stages().contains(5));
    QCOMPARE(rig->kit->openConnections(), 0);
}

// Fault caught: a sender that pauses or waits for an answer while the chip
// lets it send freely.
void tst_Kit7125Update::freeFlowSendsWithoutWaiting()
{
    rig->kit->setDefaultFlow(SimKitDevice::Flow::Free);
    rig->kit->scriptUpdate(20, 1);
    Progress progress;
    const qint64 before = rig->elapsedMs();
    QCOMPARE(run(image(20 * 63), &progress), 1);
    // One 3 ms pause before the first chunk, in the initial state; none after.
    QVERIFY2(rig->elapsedMs() - before < 10, qPrintable(QString::number(rig->elapsedMs() - before)));
    QCOMPARE(rig->kit->receivedImage(), image(20 * 63));

    // Paced by 55 60 FF, every chunk waits its pause.
    rig->kit->setDefaultFlow(SimKitDevice::Flow::Pause);
    const qint64 paced = rig->elapsedMs();
    QCOMPARE(run(image(20 * 63), &progress), 1);
    QVERIFY(rig->elapsedMs() - paced >= 20 * 3);
}

void tst_Kit7125Update::failures_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("atLeastMs");
    QTest::newRow("no handshake") << "handshake" << -2 << 2000;
    QTest::newRow("silent after a chunk") << "silent" << -3 << 5000;
    QTest::newRow("silent at the end") << "silentEnd" << -3 << 5000;
    QTest::newRow("unplugged") << "unplug" << -4 << 0;
}

// Fault caught: a host that waits forever for a chip that said nothing, or
// that keeps a collection open after a failure.
void tst_Kit7125Update::failures()
{
    QFETCH(QString, fault);
    QFETCH(int, result);
    QFETCH(int, atLeastMs);
    rig->kit->scriptUpdate(fault == QLatin1String("silentEnd") ? -1 : 5, 1);
    if (fault == QLatin1String("handshake"))
        rig->kit->scriptSilentHandshake(true);
    else if (fault == QLatin1String("silent"))
        rig->kit->scriptSilenceAfter(2);
    else if (fault == QLatin1String("unplug"))
        rig->kit->scriptUnplugAfter(1);
    Progress progress;
    const qint64 before = rig->elapsedMs();
    QCOMPARE(run(image(5 * 63), &progress), result);
    QVERIFY(rig->elapsedMs() - before >= atLeastMs);
    QVERIFY(!progress.stages().contains(6));
    QCOMPARE(rig->kit->openConnections(), 0);
}

// Fault caught: an update started on a device that is no kit device.
void tst_Kit7125Update::noKitDevice()
{
    rig->backend.removeDevice(rig->kit);
    Progress progress;
    QCOMPARE(run(image(63), &progress), 0);
    QCOMPARE(progress.stages(), QList<int>{0});
    QCOMPARE(_update_7125_fw(nullptr, nullptr, nullptr, 0, 0), 0);
}

KBAY_TEST_GUILESS_MAIN(tst_Kit7125Update)
#include "tst_Kit7125Update.moc"
