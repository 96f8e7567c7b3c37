// The simulated Nordic-54 and WCH mice of the demo scenario, as the device
// library meets them: their memory layouts, the version queries with their
// selector byte, and the status notification on the report collection.
#include "HidBackend.h"
#include "HidConnection.h"
#include "SimHidBackend.h"
#include "SimNordic54Mouse.h"
#include "SimScenario.h"
#include "TestMain.h"
#include "TestWait.h"

#include <QTest>

namespace {

std::shared_ptr<SimNordic54Mouse> demoMouse(SimHidBackend& backend, quint16 pid)
{
    for (const auto& device : backend.devices()) {
        if (device->productId() == pid)
            return std::dynamic_pointer_cast<SimNordic54Mouse>(device);
    }
    return nullptr;
}

// Writes one command on the mouse's command collection and fetches the answer.
QByteArray exchange(SimHidBackend& backend, const SimDevice& device, const QByteArray& frame)
{
    auto connection = backend.openPath(device.commandPath());
    if (!connection)
        return {};
    QByteArray padded = frame.leftJustified(64, '\0');
    connection->write(reinterpret_cast<const unsigned char*>(padded.constData()), size_t(padded.size()));
    unsigned char reply[65] = {quint8(frame.at(0))};
    if (connection->getInputReport(reply, sizeof reply) <= 0)
        return {};
    return QByteArray(reinterpret_cast<const char*>(reply), 8);
}

} // namespace

class tst_SimNordic54Mouse : public QObject
{
    Q_OBJECT

private slots:
    void demoHoldsBothLayouts();
    void versionQueriesTakeTheirSelector();
    void statusNotification();
};

void tst_SimNordic54Mouse::demoHoldsBothLayouts()
{
    SimHidBackend backend;
    QString error;
    QVERIFY2(SimScenario::load(KBAY_DEMO_SCENARIO, backend, &error), qPrintable(error));
    auto nordic54 = demoMouse(backend, 0x4B08);
    auto wch = demoMouse(backend, 0x4A00);
    QVERIFY(nordic54 && wch);
    QCOMPARE(nordic54->layout(), SimNordic54Mouse::Layout::Nordic54);
    QCOMPARE(wch->layout(), SimNordic54Mouse::Layout::Wch);
    // Configuration 0 named "CFG1" at offset 1004 or 236; the report rate 1000 Hz
    // in every block, at 0x280 or 0x40.
    QCOMPARE(nordic54->memory(0x9EC, 4), QByteArray("CFG1"));
    QCOMPARE(wch->memory(0x6EC, 4), QByteArray("CFG1"));
    for (int configuration = 0; configuration < 8; ++configuration)
        QCOMPARE(nordic54->memory(0x880 + 0x400 * quint32(configuration), 1), QByteArray(1, '\x01'));
    for (int configuration = 0; configuration < 4; ++configuration)
        QCOMPARE(wch->memory(0x640 + 0x100 * quint32(configuration), 1), QByteArray(1, '\x01'));
    QCOMPARE(nordic54->memory(0x10C, 2), QByteArray(2, '\0'));
}

void tst_SimNordic54Mouse::versionQueriesTakeTheirSelector()
{
    SimHidBackend backend;
    auto mouse = std::make_shared<SimNordic54Mouse>(0x24AE, 0x4B08, QStringLiteral("N54"), 0xFF);
    mouse->addInterface(1, {1, 2});
    backend.addDevice(mouse);
    mouse->setVersion(SimNordic54Mouse::Query::Device, 0, 0x01020304, 0);
    mouse->setVersion(SimNordic54Mouse::Query::Device, 1, 312, 5);
    mouse->setVersion(SimNordic54Mouse::Query::Receiver, 1, 77, 20, 2);
    QCOMPARE(exchange(backend, *mouse, QByteArray::fromHex("06FFA300")).toHex(), QByteArray("0104030201000000"));
    QCOMPARE(exchange(backend, *mouse, QByteArray::fromHex("06FFA301")).toHex(), QByteArray("0138010000000005"));
    // The receiver's query has no prefix; a busy answer keeps its status.
    QCOMPARE(exchange(backend, *mouse, QByteArray::fromHex("06B001")).toHex(), QByteArray("024d000000000014"));
    // A failing address refuses the memory transfers that touch it.
    mouse->failReadsAt(0x882);
    QCOMPARE(quint8(exchange(backend, *mouse, QByteArray::fromHex("06FFA40480080000")).at(0)), quint8(0));
    QCOMPARE(quint8(exchange(backend, *mouse, QByteArray::fromHex("06FFA40284080000")).at(0)), quint8(1));
}

void tst_SimNordic54Mouse::statusNotification()
{
    SimHidBackend backend;
    auto mouse = std::make_shared<SimNordic54Mouse>(0x24AE, 0x4B08, QStringLiteral("N54"), 0xFF);
    mouse->addInterface(1, {1, 2});
    backend.addDevice(mouse);
    auto reports = backend.openPath(mouse->reportPath());
    QVERIFY(reports);
    SimNordic54Mouse::Status status;
    status.dpiLevel = 2;
    status.batteryStatus = 1;
    status.battery = 90;
    status.rateCode = 0x82;
    status.configuration = 3;
    mouse->pushStatus(status);
    unsigned char report[65] = {};
    QCOMPARE(reports->readTimeout(report, sizeof report, TestWait::Ms), 65);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(report), 13).toHex(),
             QByteArray("07000200000000015a00008203"));
}

KBAY_TEST_GUILESS_MAIN(tst_SimNordic54Mouse)
#include "tst_SimNordic54Mouse.moc"
