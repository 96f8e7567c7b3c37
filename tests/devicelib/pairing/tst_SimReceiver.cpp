#include "HidBackend.h"
#include "HidConnection.h"
#include "SimHidBackend.h"
#include "SimReceiver.h"
#include "TestMain.h"

#include <QtTest>

#include <memory>

// The re-enumeration of a receiver that took a new product id, as the pairing
// procedures meet it.
class tst_SimReceiver : public QObject
{
    Q_OBJECT

private slots:
    void replaceCountsAbsentEnumerations_data();
    void replaceCountsAbsentEnumerations();
    void replacedReceiverAnswersNothingMore();
};

namespace {
constexpr quint16 Vendor = 0x24AE;

std::shared_ptr<SimReceiver> receiverAt(quint16 pid)
{
    const QVariantMap info{{QStringLiteral("DeviceName"), QStringLiteral("H83")},
                           {QStringLiteral("ConnectType"), QStringLiteral("wireless")}};
    return std::make_shared<SimReceiver>(Vendor, pid, info, 1, 0x0E);
}

int listed(SimHidBackend& backend, quint16 pid)
{
    return backend.enumerate(Vendor, pid).size();
}
} // namespace

void tst_SimReceiver::replaceCountsAbsentEnumerations_data()
{
    QTest::addColumn<int>("absent");
    QTest::newRow("at once") << 0;
    QTest::newRow("after one") << 1;
    QTest::newRow("after eleven") << 11;
}

// A successor that showed up one enumeration early or late would make the
// pairing tests of slow re-enumeration meaningless.
void tst_SimReceiver::replaceCountsAbsentEnumerations()
{
    QFETCH(int, absent);
    SimHidBackend backend;
    auto old = receiverAt(0x1001);
    backend.addDevice(old);
    auto successor = receiverAt(0x1908);
    backend.replaceDevice(old, successor, absent);

    QCOMPARE(backend.pendingDevices(), absent > 0 ? 1 : 0);
    // Every enumeration counts, whatever it searches for.
    for (int i = 0; i < absent; ++i)
        QCOMPARE(listed(backend, 0), 0);
    const QList<HidDeviceInfo> present = backend.enumerate(Vendor, 0);
    QCOMPARE(present.size(), 1);
    QCOMPARE(present.first().productId, quint16(0x1908));
    QCOMPARE(backend.pendingDevices(), 0);
}

// The old receiver's handle must not keep working after the id change, or a
// procedure that forgot to reopen would pass.
void tst_SimReceiver::replacedReceiverAnswersNothingMore()
{
    SimHidBackend backend;
    HidBackend::install(&backend);
    auto old = receiverAt(0x1001);
    old->setBackend(&backend);
    backend.addDevice(old);
    auto connection = backend.openPath(old->commandPath());
    QVERIFY(connection);

    const QByteArray change = QByteArray::fromHex("bacc0819" "0330");
    QVERIFY(connection->write(reinterpret_cast<const unsigned char*>(change.constData()),
                              std::size_t(change.size())) > 0);
    unsigned char reply[65] = {0xBA};
    QVERIFY(connection->getInputReport(reply, sizeof reply) > 0);
    QCOMPARE(int(reply[0]), 1);
    QVERIFY(old->successor());
    QCOMPARE(old->latest()->productId(), quint16(0x1908));

    const QByteArray poll = QByteArray::fromHex("baa7");
    connection->write(reinterpret_cast<const unsigned char*>(poll.constData()),
                      std::size_t(poll.size()));
    QVERIFY(connection->getInputReport(reply, sizeof reply) < 0);
    connection.reset();
    HidBackend::install(nullptr);
}

KBAY_TEST_GUILESS_MAIN(tst_SimReceiver)
#include "tst_SimReceiver.moc"
