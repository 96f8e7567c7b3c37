// The hidraw layer of the HID seam on the simulator's nodes: one open node per
// interface, each collection path reading only the reports of its own report
// ids, and paths that never lead to another device.
#include "FakeClock.h"
#include "HidConnection.h"
#include "HidrawSharedNode.h"
#include "SimHidBackend.h"
#include "SimMemoryDevice.h"
#include "TestMain.h"

#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace {

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result(SimDevice::ReportSize, '\0');
    int i = 0;
    for (int value : values)
        result[i++] = char(value);
    return result;
}

// Consumer control (volume keys, id 3), a command collection (id 0xBA) and a
// report collection (0x04, 0x07, 0xBD) on interface 0.
std::shared_ptr<SimMemoryDevice> receiverLike(quint16 pid, const QString& serial = "R1")
{
    auto device = std::make_shared<SimMemoryDevice>(0x24AE, pid, serial, 0xFF);
    device->addInterface(0, {SimDevice::consumerCollection(0x03),
                             SimDevice::vendorCollection(0x01, {0xBA}, {0xBA}),
                             SimDevice::vendorCollection(0x02, {0x04, 0x07, 0xBD})});
    return device;
}

int read(HidConnection& connection, QByteArray* report, int milliseconds = 0)
{
    unsigned char buffer[SimDevice::ReportSize] = {};
    const int result = connection.readTimeout(buffer, sizeof buffer, milliseconds);
    if (report)
        *report = result > 0 ? QByteArray(reinterpret_cast<char*>(buffer), result) : QByteArray();
    return result;
}

// Every report a connection has now, by its first two bytes.
QList<QByteArray> drain(HidConnection& connection)
{
    QList<QByteArray> result;
    QByteArray report;
    while (read(connection, &report) > 0)
        result.append(report.left(2).toHex());
    return result;
}

} // namespace

class tst_HidrawBackend : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void collectionsComeFromTheDescriptor();
    void oneOpenNodePerInterface();
    void eachCollectionReadsItsOwnReports();
    void unclaimedReportIdIsLoggedOnceAndDropped();
    void nodeNamedDirectlyReadsEverything();
    void interfaceWithoutReportIdsKeepsOneStream();
    void unreadCollectionQueueIsBounded();
    void inputReportNamedInByteZero();
    void lostDeviceFailsEveryReader();
    void stalePathNeverOpensAnotherDevice();
    void pluggedInAgainGetsANodeOfItsOwn();

private:
    std::unique_ptr<HidConnection> open(const SimCollection& collection);

    FakeClock m_clock;
    std::unique_ptr<SimHidBackend> m_backend;
    std::shared_ptr<SimMemoryDevice> m_device;
};

void tst_HidrawBackend::init()
{
    Clock::install(&m_clock);
    m_backend = std::make_unique<SimHidBackend>();
    m_device = receiverLike(0x1001);
    m_backend->addDevice(m_device);
}

void tst_HidrawBackend::cleanup()
{
    m_backend.reset();
    m_device.reset();
    Clock::install(nullptr);
}

std::unique_ptr<HidConnection> tst_HidrawBackend::open(const SimCollection& collection)
{
    return m_backend->openPath(collection.path);
}

void tst_HidrawBackend::collectionsComeFromTheDescriptor()
{
    const QList<HidDeviceInfo> list = m_backend->enumerate(0x24AE, 0);
    QCOMPARE(list.size(), 3);
    const QList<SimCollection> collections = m_device->collections();
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(list.at(i).path, collections.at(i).path);
        QCOMPARE(list.at(i).usagePage, collections.at(i).usagePage);
        QCOMPARE(list.at(i).usage, collections.at(i).usage);
        QCOMPARE(list.at(i).interfaceNumber, 0);
    }
    QCOMPARE(m_backend->countPresent(0x24AE), 1);
}

void tst_HidrawBackend::oneOpenNodePerInterface()
{
    const QList<SimCollection> collections = m_device->collections();
    auto command = open(collections.at(1));
    auto report = open(collections.at(2));
    auto again = open(collections.at(2));
    QVERIFY(command && report && again);
    QCOMPARE(m_device->openConnections(), 1);
    QCOMPARE(m_backend->openNodes(), 1);

    command.reset();
    report.reset();
    QCOMPARE(m_device->openConnections(), 1);
    again.reset();
    QCOMPARE(m_device->openConnections(), 0);
    QCOMPARE(m_backend->openNodes(), 0);
}

void tst_HidrawBackend::eachCollectionReadsItsOwnReports()
{
    const QList<SimCollection> collections = m_device->collections();
    auto consumer = open(collections.at(0));
    auto command = open(collections.at(1));
    auto report = open(collections.at(2));
    // The kernel delivers them on one node in this order; the path given here
    // only names the interface.
    for (const QByteArray& input : {bytes({0x03, 0xE9}), bytes({0x07, 0x01}), bytes({0xBA, 0x11}),
                                    bytes({0xBD, 0x01})})
        m_device->pushReport(collections.at(2).path, input);

    QCOMPARE(drain(*report), (QList<QByteArray>{"0701", "bd01"}));
    QCOMPARE(drain(*command), QList<QByteArray>{"ba11"});
    QCOMPARE(drain(*consumer), QList<QByteArray>{"03e9"});
}

void tst_HidrawBackend::unclaimedReportIdIsLoggedOnceAndDropped()
{
    auto report = open(m_device->collections().at(2));
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("input report id 0x99 belongs to no collection"));
    m_device->pushReport(bytes({0x99, 1}));
    m_device->pushReport(bytes({0x07, 2}));
    m_device->pushReport(bytes({0x99, 3}));
    QCOMPARE(drain(*report), QList<QByteArray>{"0702"});
}

void tst_HidrawBackend::nodeNamedDirectlyReadsEverything()
{
    m_backend->enumerate(0, 0);
    auto whole = m_backend->openPath(m_backend->nodeOf(*m_device, 0));
    QVERIFY(whole);
    m_device->pushReport(bytes({0x99, 1}));
    m_device->pushReport(bytes({0x03, 2}));
    QCOMPARE(drain(*whole), (QList<QByteArray>{"9901", "0302"}));
}

void tst_HidrawBackend::interfaceWithoutReportIdsKeepsOneStream()
{
    auto device = std::make_shared<SimMemoryDevice>(0x24AE, 0x3003, "U1", 0xFF);
    device->addInterface(1, {SimDevice::vendorCollection(1, {0}, {0}),
                             SimDevice::vendorCollection(2, {0})});
    m_backend->addDevice(device);

    auto a = m_backend->openPath(device->collections().at(0).path);
    auto b = m_backend->openPath(device->collections().at(1).path);
    auto c = m_backend->openPath(device->collections().at(1).path);
    QVERIFY(a && b && c);
    device->pushReport(device->commandPath(), bytes({0x42, 1}));
    // Without ids nothing tells the collections' reports apart: all get all.
    QCOMPARE(drain(*a), QList<QByteArray>{"4201"});
    QCOMPARE(drain(*b), QList<QByteArray>{"4201"});
    QCOMPARE(drain(*c), QList<QByteArray>{"4201"});
}

void tst_HidrawBackend::unreadCollectionQueueIsBounded()
{
    const QList<SimCollection> collections = m_device->collections();
    auto command = open(collections.at(1));
    auto report = open(collections.at(2));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("collection 3 is not read"));
    const int sent = HidrawSharedNode::QueueLimit + 36;
    for (int i = 0; i < sent; ++i) {
        m_device->pushReport(bytes({0x07, i}));
        // The command path's reads take the node's reports in for everyone.
        QCOMPARE(read(*command, nullptr), 0);
    }
    const QList<QByteArray> kept = drain(*report);
    QCOMPARE(kept.size(), HidrawSharedNode::QueueLimit);
    // The newest are kept.
    QCOMPARE(kept.first(), bytes({0x07, sent - HidrawSharedNode::QueueLimit}).left(2).toHex());
    QCOMPARE(kept.last(), bytes({0x07, sent - 1}).left(2).toHex());
}

void tst_HidrawBackend::inputReportNamedInByteZero()
{
    const QList<SimCollection> collections = m_device->collections();
    auto command = open(collections.at(1));
    const unsigned char frame[] = {0xBA, 0xFF, 0xA7};
    QCOMPARE(command->write(frame, sizeof frame), int(sizeof frame));
    m_clock.resetWaits();

    // An id the interface declares, for which nothing waits: the request times
    // out, on the fake clock.
    unsigned char reply[32] = {0x07};
    QCOMPARE(command->getInputReport(reply, sizeof reply), -1);
    QCOMPARE(m_device->unansweredRequests(), 1);
    QCOMPARE(m_clock.waitedUs(), qint64(SimDevice::UnansweredRequestMs) * 1000);
    // An id it does not declare is stalled at once.
    reply[0] = 0x99;
    QCOMPARE(command->getInputReport(reply, sizeof reply), -1);
    QCOMPARE(m_device->undeclaredRequests(), 1);
    // The command's own id fetches the answer, which overwrites byte 0 with the status.
    reply[0] = 0xBA;
    QCOMPARE(command->getInputReport(reply, sizeof reply), int(sizeof reply));
    QCOMPARE(reply[0], SimDevice::StatusDone);
    QCOMPARE(reply[2], 0xA7);
    // Fetched once: a second request finds nothing.
    reply[0] = 0xBA;
    QCOMPARE(command->getInputReport(reply, sizeof reply), -1);
    QCOMPARE(m_device->unansweredRequests(), 2);
}

void tst_HidrawBackend::lostDeviceFailsEveryReader()
{
    const QList<SimCollection> collections = m_device->collections();
    auto command = open(collections.at(1));
    auto report = open(collections.at(2));
    m_device->unplug();
    QCOMPARE(read(*report, nullptr), -1);
    QCOMPARE(read(*command, nullptr), -1);
    // Back on the bus, a new open gets a node that works; the old one stays lost.
    m_device->plugIn();
    auto fresh = open(collections.at(2));
    QVERIFY(fresh);
    m_device->pushReport(bytes({0x07, 5}));
    QCOMPARE(drain(*fresh), QList<QByteArray>{"0705"});
    QCOMPARE(read(*report, nullptr), -1);
}

void tst_HidrawBackend::stalePathNeverOpensAnotherDevice()
{
    m_backend->enumerate(0x24AE, 0);
    const QByteArray stale = m_device->commandPath();
    const QByteArray node = m_backend->nodeOf(*m_device, 0);

    // The device leaves and another one takes its node before any new listing.
    m_backend->removeDevice(m_device);
    auto other = receiverLike(0x2002, "R2");
    m_backend->addDevice(other);
    QCOMPARE(m_backend->nodeOf(*other, 0), node);

    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("/dev/hidraw0 now belongs to 24ae:2002 interface 0, not "
                                            "to 24ae:1001 interface 0"));
    QVERIFY(!m_backend->openPath(stale));
    QVERIFY(m_backend->errorText().contains("now belongs to"));
    QCOMPARE(other->openConnections(), 0);
    QVERIFY(other->writtenReports().isEmpty());

    // A new listing no longer gives the old path out at all.
    m_backend->enumerate(0x24AE, 0);
    QVERIFY(!m_backend->openPath(stale));
    QVERIFY(m_backend->errorText().startsWith("no HID device at"));
    QCOMPARE(other->openConnections(), 0);
    QVERIFY(m_backend->openPath(other->commandPath()));
}

void tst_HidrawBackend::pluggedInAgainGetsANodeOfItsOwn()
{
    auto before = open(m_device->collections().at(2));
    // The same model on the same port: same paths, same node name, but a new
    // device for the kernel.
    m_backend->removeDevice(m_device);
    auto replugged = receiverLike(0x1001);
    m_backend->addDevice(replugged);
    m_backend->enumerate(0x24AE, 0);
    QCOMPARE(replugged->commandPath(), m_device->commandPath());

    auto after = open(replugged->collections().at(2));
    QVERIFY(after);
    QCOMPARE(replugged->openConnections(), 1);
    QCOMPARE(m_device->openConnections(), 1);
    replugged->pushReport(bytes({0x07, 9}));
    QCOMPARE(drain(*after), QList<QByteArray>{"0709"});
    QVERIFY(drain(*before).isEmpty());
}

KBAY_TEST_GUILESS_MAIN(tst_HidrawBackend)
#include "tst_HidrawBackend.moc"
