#include "SerialPortManager.h"
#include "SimSerialPort.h"
#include "TestMain.h"
#include "TestWait.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

namespace {

constexpr quint16 PortVid = 0x1915;
constexpr quint16 PortPid = 0x521F;

// What the simulated device received, gathered from the port's reader thread.
struct Received
{
    QMutex mutex;
    QByteArray bytes;

    void add(const QByteArray& piece)
    {
        QMutexLocker lock(&mutex);
        bytes.append(piece);
    }
    QByteArray all()
    {
        QMutexLocker lock(&mutex);
        return bytes;
    }
};

} // namespace

class tst_SimSerialPort : public QObject
{
    Q_OBJECT

private slots:
    void listedOnlyWhilePlugged();
    void channelExchangesWithTheModel();
    void unplugFailsTheOpenPort();
    void plugInAgainGivesAFreshPort();
    void manyExchangesFromAThread();
};

// Catches a port that stays in the listing after it left (the upgrade would open
// a dead terminal) or that is listed without its USB ids (never found).
void tst_SimSerialPort::listedOnlyWhilePlugged()
{
    SimSerialPort port(PortVid, PortPid, {});
    QVERIFY(SerialPortManager::availablePorts().isEmpty());
    QVERIFY(port.plugIn());
    const auto ports = SerialPortManager::availablePorts();
    QCOMPARE(ports.size(), 1);
    QCOMPARE(ports.first().portName, port.portName());
    QVERIFY(ports.first().hasIds);
    QCOMPARE(ports.first().vid, PortVid);
    QCOMPARE(ports.first().pid, PortPid);
    port.unplug();
    QVERIFY(SerialPortManager::availablePorts().isEmpty());
    QVERIFY(port.portName().isEmpty());
}

// Catches bytes lost between the channel and the model in either direction, or a
// terminal that echoes or translates the binary frame bytes.
void tst_SimSerialPort::channelExchangesWithTheModel()
{
    Received received;
    SimSerialPort* portRef = nullptr;
    SimSerialPort port(PortVid, PortPid, [&received, &portRef](const QByteArray& bytes) {
        received.add(bytes);
        if (received.all().endsWith(char(0xC0)))
            portRef->send(QByteArray("\x60\x07\x01\x0D\x0A\xC0", 6));
    });
    portRef = &port;
    QVERIFY(port.plugIn());

    SerialPortManager channel;
    QVERIFY(channel.findTargetPort(PortVid, PortPid));
    QByteArray response;
    const QByteArray request("\x07\x0D\x0A\x11\x13\xC0", 6);
    QVERIFY(channel.sendAndWaitResponse(request, response, TestWait::Ms, true));
    QCOMPARE(response, QByteArray("\x60\x07\x01\x0D\x0A\xC0", 6));
    QCOMPARE(received.all(), request);
}

// Catches a device leaving the bus while the program keeps writing into a port
// that no longer exists: the channel must see the error and close.
void tst_SimSerialPort::unplugFailsTheOpenPort()
{
    SimSerialPort port(PortVid, PortPid, {});
    QVERIFY(port.plugIn());
    SerialPortManager channel;
    QSignalSpy errors(&channel, &SerialPortManager::errorOccurred);
    QVERIFY(channel.findTargetPort(PortVid, PortPid));
    port.unplug();
    QVERIFY(errors.wait(TestWait::Ms));
    QVERIFY(!port.send(QByteArray("x")));
}

// Catches a device that comes back on its old, closed terminal.
void tst_SimSerialPort::plugInAgainGivesAFreshPort()
{
    Received received;
    SimSerialPort port(PortVid, PortPid, [&received](const QByteArray& bytes) { received.add(bytes); });
    QVERIFY(port.plugIn());
    port.unplug();
    QVERIFY(port.plugIn());
    SerialPortManager channel;
    QVERIFY(channel.findTargetPort(PortVid, PortPid));
    channel.sendData(QByteArray("\x04\xC0", 2));
    QTRY_COMPARE_WITH_TIMEOUT(received.all(), QByteArray("\x04\xC0", 2), TestWait::Ms);
}

// Catches a port that fails between exchanges run back to back on a thread
// of their own, as an upgrader runs them.
void tst_SimSerialPort::manyExchangesFromAThread()
{
    SimSerialPort* portRef = nullptr;
    Received received;
    SimSerialPort port(PortVid, PortPid, [&portRef, &received](const QByteArray& bytes) {
        received.add(bytes);
        if (received.all().endsWith(char(0xC0))) {
            received.bytes.clear();
            portRef->send(QByteArray("\x60\x06\x01\x00\x10\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\xC0", 16));
        }
    });
    portRef = &port;
    QVERIFY(port.plugIn());
    QStringList errors;
    int answered = 0;
    std::unique_ptr<QThread> thread(QThread::create([&errors, &answered] {
        SerialPortManager channel;
        QObject::connect(&channel, &SerialPortManager::errorOccurred, &channel,
                         [&errors](const QString& text) { errors << text; });
        if (!channel.findTargetPort(PortVid, PortPid))
            return;
        for (int i = 0; i < 300 && errors.isEmpty(); ++i) {
            QByteArray response;
            if (channel.sendAndWaitResponse(QByteArray("\x06\x02\xC0", 3), response, TestWait::Ms, true))
                ++answered;
            if (i % 3 == 0)
                channel.sendData(QByteArray("\x08\x01\x02\xC0", 4));
        }
    }));
    thread->start();
    QVERIFY(thread->wait(TestWait::Ms));
    QCOMPARE(errors, QStringList());
    QCOMPARE(answered, 300);
}

KBAY_TEST_GUILESS_MAIN(tst_SimSerialPort)
#include "tst_SimSerialPort.moc"
