// The kit library's HID exports on the simulated kit device: which collection a
// vendor id, product id, interface and report id name, one exchange of an
// output and an input report with the device's late answers, and the
// collections a host opens as handles of the library.

#include "KitRig.h"
#include "TestMain.h"
#include "VuqEcdApi.h"

#include <QtTest>

namespace {

constexpr int Vid = SimKitDevice::VendorId;
constexpr int Pid = SimKitDevice::ProductId;

QByteArray exchangeBytes()
{
    QByteArray bytes(63, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(0x80 + i);
    return bytes;
}

} // namespace

class tst_VuqHidExports : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void whichDeviceMatches_data();
    void whichDeviceMatches();
    void exchange_data();
    void exchange();
    void exchangeWithoutBuffers();
    void collectionsOpenAsHandles();

private:
    std::unique_ptr<KitRig> rig;
};

void tst_VuqHidExports::init()
{
    rig = std::make_unique<KitRig>();
    // A kit device on interface 3, whose paths carry "mi_03".
    rig->backend.addDevice(std::make_shared<SimKitDevice>(0x7E01, 3));
}

void tst_VuqHidExports::cleanup()
{
    rig.reset();
}

void tst_VuqHidExports::whichDeviceMatches_data()
{
    QTest::addColumn<int>("pid");
    QTest::addColumn<int>("interfaceNumber");
    QTest::addColumn<int>("reportId");
    QTest::addColumn<int>("connected");
    QTest::newRow("interface 0 and report 0 name nothing") << Pid << 0 << 0 << -1;
    QTest::newRow("report the interface declares") << Pid << 0 << 0x04 << 1;
    QTest::newRow("report declared only as a feature") << Pid << 0 << 0x06 << 1;
    QTest::newRow("report nobody declares") << Pid << 0 << 0x33 << -1;
    QTest::newRow("interface 3") << 0x7E01 << 3 << 0x55 << 1;
    QTest::newRow("interface 3, any report") << 0x7E01 << 3 << 0 << 1;
    QTest::newRow("another interface") << 0x7E01 << 2 << 0x55 << -1;
    QTest::newRow("any product of the vendor") << 0 << 3 << 0x41 << 1;
    QTest::newRow("product not present") << 0x7E02 << 3 << 0x55 << -1;
}

// Fault caught: a device opened for an interface or report it does not have,
// or a feature-only report id not found.
void tst_VuqHidExports::whichDeviceMatches()
{
    QFETCH(int, pid);
    QFETCH(int, interfaceNumber);
    QFETCH(int, reportId);
    QFETCH(int, connected);
    QCOMPARE(is_usb_connected(Vid, pid, interfaceNumber, reportId), connected);
    QCOMPARE(rig->kit->openConnections(), 0);
}

void tst_VuqHidExports::exchange_data()
{
    QTest::addColumn<int>("lateWaits");
    QTest::addColumn<int>("result");
    QTest::newRow("at once") << 0 << 1;
    QTest::newRow("after 40 ms") << 4 << 1;
    QTest::newRow("after 50 ms") << 5 << 0;
    QTest::newRow("after 60 ms") << 6 << 0;
}

// Fault caught: an exchange that waits longer than its five 10 ms reads, takes
// a stale report, or reports a missing answer as done.
void tst_VuqHidExports::exchange()
{
    QFETCH(int, lateWaits);
    QFETCH(int, result);
    rig->kit->scriptLateAnswer(lateWaits);
    const QByteArray output = exchangeBytes();
    unsigned char input[63] = {};
    const qint64 before = rig->elapsedMs();
    QCOMPARE(hid_trans_data(Vid, Pid, 0, 0x04, reinterpret_cast<const unsigned char*>(output.constData()), input),
             result);
    QVERIFY(rig->elapsedMs() - before <= 50);
    QCOMPARE(QByteArray(reinterpret_cast<char*>(input), 63), result == 1 ? output : QByteArray(63, '\0'));
    QCOMPARE(rig->kit->writtenReports().size(), 1);
    QCOMPARE(rig->kit->writtenReports().first(), char(0x04) + output);
    QCOMPARE(rig->kit->openConnections(), 0);
    QCOMPARE(hid_trans_data(Vid, 0x7E02, 3, 0x55, nullptr, input), -1);
}

// Fault caught: an exchange without data that fails, or leaves the device open.
void tst_VuqHidExports::exchangeWithoutBuffers()
{
    QCOMPARE(hid_trans_data(Vid, Pid, 0, 0x04, nullptr, nullptr), 1);
    QCOMPARE(rig->kit->openConnections(), 0);
    QVERIFY(rig->kit->writtenReports().isEmpty());
}

// Fault caught: the kit chip's collections opened on the wrong top-level
// collection, a handle that bypasses the seam, or one left open.
void tst_VuqHidExports::collectionsOpenAsHandles()
{
    vuq_hid_device* command = hid_open_intf_col(Vid, Pid, 0, 3);
    vuq_hid_device* data = hid_open_intf_col(Vid, Pid, 0, 4);
    vuq_hid_device* first = hid_open_intf_col(Vid, Pid, 0, 0);
    QVERIFY(command && data && first);
    QVERIFY(!hid_open_intf_col(Vid, Pid, 0, 5));
    QVERIFY(!hid_open_intf_col(Vid, 0x7E02, 0, 0));
    unsigned char start[64] = {0x55, 0x55, 0x07};
    QCOMPARE(hid_col_write(command, start, sizeof start), 64);
    unsigned char answer[64] = {};
    QCOMPARE(hid_col_read_timeout(command, answer, sizeof answer, 1000), 64);
    QCOMPARE(int(answer[1]), 0x02);
    QCOMPARE(int(answer[2]), 0x01);
    QCOMPARE(int(rig->kit->lastMode()), 7);
    // Collection 4 takes the data report; the command collection has nothing
    // more, and a non-blocking read says so at once.
    unsigned char chunk[64] = {0x41, 0xAB};
    QCOMPARE(hid_col_write(data, chunk, sizeof chunk), 64);
    QCOMPARE(rig->kit->receivedImage().left(1), QByteArray("\xAB"));
    QCOMPARE(hid_col_set_nonblocking(command, 1), 0);
    QCOMPARE(hid_col_read(command, answer, sizeof answer), 64); // the flow control of that chunk
    QCOMPARE(int(answer[1]), 0x60);
    QCOMPARE(hid_col_read(command, answer, sizeof answer), 0);
    // Collection 0 of interface 0 is the first one: the consumer keys.
    rig->kit->pushReport(rig->kit->collections().first().path, QByteArray::fromHex("01e900"));
    QCOMPARE(hid_col_read_timeout(first, answer, sizeof answer, 1000), 64);
    QCOMPARE(QByteArray(reinterpret_cast<char*>(answer), 3), QByteArray::fromHex("01e900"));
    QVERIFY(rig->kit->openConnections() > 0);
    hid_col_close(command);
    hid_col_close(data);
    hid_col_close(first);
    hid_col_close(nullptr);
    QCOMPARE(rig->kit->openConnections(), 0);
    QCOMPARE(hid_col_write(nullptr, start, sizeof start), -1);
}

KBAY_TEST_GUILESS_MAIN(tst_VuqHidExports)
#include "tst_VuqHidExports.moc"
