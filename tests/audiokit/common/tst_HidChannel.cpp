// The kit's HID channel on the simulated kit device: the report lengths from
// the report descriptor, single reports in both directions, the search by
// index and by ids.

#include "FakeClock.h"
#include "HidBackend.h"
#include "HidChannel.h"
#include "SimHidBackend.h"
#include "SimKitDevice.h"
#include "TestMain.h"

#include <QtTest>

class tst_HidChannel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void lengthsComeFromTheDescriptor();
    void reportsBothWays();
    void searchByIndexAndIds();

private:
    FakeClock clock;
    std::unique_ptr<SimHidBackend> backend;
    std::shared_ptr<SimKitDevice> kit;
};

void tst_HidChannel::init()
{
    Clock::install(&clock);
    backend = std::make_unique<SimHidBackend>();
    HidBackend::install(backend.get());
    kit = std::make_shared<SimKitDevice>();
    backend->addDevice(kit);
}

void tst_HidChannel::cleanup()
{
    HidBackend::install(nullptr);
    kit.reset();
    backend.reset();
    Clock::install(nullptr);
}

// Fault caught: buffers sized for another collection's reports, or the id
// byte left out of a length.
void tst_HidChannel::lengthsComeFromTheDescriptor()
{
    HidChannel channel;
    QCOMPARE(channel.InputReportLength(), 0);
    QVERIFY(channel.Open(SimKitDevice::VendorId, SimKitDevice::ProductId, 0, SimKitDevice::FeatureOnlyReportId));
    QCOMPARE(channel.InputReportLength(), 64);
    QCOMPARE(channel.OutputReportLength(), 64);
    QCOMPARE(channel.FeatureReportLength(), 8);
    QVERIFY(channel.Open(SimKitDevice::VendorId, SimKitDevice::ProductId, 0, 0x01));
    QCOMPARE(channel.InputReportLength(), 3);
    QCOMPARE(channel.OutputReportLength(), 0);
    // The consumer keys take no output report: nothing is written.
    const unsigned char data[2] = {1, 2};
    QVERIFY(!channel.WriteReport(data, 0x01, 0));
    QVERIFY(kit->writtenReports().isEmpty());
    // Interface 0 with report 0 names no collection.
    HidChannel unnamed(SimKitDevice::VendorId, SimKitDevice::ProductId, 0);
    QVERIFY(!unnamed.IsOpen());
}

// Fault caught: an output report without its id byte, an input report copied
// with its id or past the caller's buffer, or a wait that never ends.
void tst_HidChannel::reportsBothWays()
{
    HidChannel channel;
    QVERIFY(channel.Open(SimKitDevice::VendorId, SimKitDevice::ProductId, 0, SimKitDevice::ExchangeReportId));
    QByteArray data(63, '\0');
    data[0] = 0x11;
    data[62] = 0x7F;
    QVERIFY(channel.WriteReport(reinterpret_cast<const unsigned char*>(data.constData()), 0x04, 0));
    QCOMPARE(kit->writtenReports().last(), char(0x04) + data);
    unsigned char input[64];
    input[63] = 0xEE;
    QCOMPARE(channel.ReadReport(input, 0x04, 10), 64);
    QCOMPARE(QByteArray(reinterpret_cast<char*>(input), 63), data);
    QCOMPARE(int(input[63]), 0xEE);
    QCOMPARE(channel.ReadReport(input, 0x04, 10), 0);
    channel.Close();
    QVERIFY(!channel.IsOpen());
    QCOMPARE(kit->openConnections(), 0);
}

// Fault caught: a search that calls back for a device of other ids, or an
// index walk that never learns it reached the end.
void tst_HidChannel::searchByIndexAndIds()
{
    QList<QByteArray> found;
    QCOMPARE(HidChannel::FindFirst(SimKitDevice::VendorId, SimKitDevice::ProductId, 0, 0x41,
                                   [&found](const QByteArray& path) { found.append(path); }),
             1);
    QCOMPARE(found, QList<QByteArray>{kit->collections().at(3).path});
    QCOMPARE(HidChannel::FindFirst(SimKitDevice::VendorId, 0, 0, 0x41, nullptr), 0);
    HidChannel channel;
    QVERIFY(channel.OpenPath(found.first()));
    QCOMPARE(channel.OutputReportLength(), 64);
    QCOMPARE(channel.InputReportLength(), 0);
    int index = 0;
    QByteArray path;
    while (channel.OpenInterfaceAt(index, &path))
        ++index;
    QVERIFY(channel.atEnd());
    QCOMPARE(index, 4);
    QCOMPARE(path, kit->collections().at(3).path);
}

KBAY_TEST_GUILESS_MAIN(tst_HidChannel)
#include "tst_HidChannel.moc"
