#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>

#include <functional>
#include <memory>
#include <thread>

struct SerialPortEntry;

// The serial port a simulated boot loader presents: a pseudo-terminal pair whose
// slave end the program opens as its serial port, listed under the boot loader's
// USB ids while it is plugged in (the simulator installs its port lister through
// SerialPortManager::installPortLister while any simulated port exists, so the
// upgrade's port search finds these and nothing else).
//
// Bytes the program writes reach the receiver on the port's own reader thread, in
// the pieces the terminal hands over (a model must reassemble its frames); the
// model answers with send(). The receiver may call send() and unplug() itself.
//
// unplug() closes the pair: the program's open port fails with a read error, as
// when a USB device leaves the bus, and the port leaves the listing. plugIn()
// opens a fresh pair (a new name, as a device coming back gets a new tty).
class SimSerialPort
{
public:
    using Receiver = std::function<void(const QByteArray& bytes)>;

    SimSerialPort(quint16 vendorId, quint16 productId, Receiver receiver);
    ~SimSerialPort();
    SimSerialPort(const SimSerialPort&) = delete;
    SimSerialPort& operator=(const SimSerialPort&) = delete;

    quint16 vendorId() const { return m_vendorId; }
    quint16 productId() const { return m_productId; }

    // Opens a new pair and lists it (unplugging the one before); false when the
    // system gave no pseudo-terminal. Both may be called from the receiver.
    bool plugIn();
    void unplug();
    bool isPlugged() const;
    // The slave end's path (/dev/pts/N) while plugged in, else empty.
    QString portName() const;

    // Device to program: false when unplugged or the write failed.
    bool send(const QByteArray& bytes);
    // Waits (up to `timeoutMs`) until the program has read everything sent: a
    // device that answers and then leaves the bus waits so, since the hang-up
    // of unplug() discards what the program has not read yet. False after the
    // time or when unplugged.
    bool waitUntilRead(int timeoutMs);
    // waitUntilRead, then unplug() of the pair it waited on: a device that
    // leaves once its last answer was read. A pair plugged in meanwhile stays.
    void unplugOnceRead(int timeoutMs);

    // The simulated ports now plugged in, as the port lister gives them.
    static QList<SerialPortEntry> pluggedPorts();

private:
    void unplugLocked();
    // How long bytes written may take to show in the slave's input queue.
    static constexpr int ArrivalMs = 200;
    struct Pair;

    void readLoop(std::shared_ptr<Pair> pair);
    void joinFinished();

    const quint16 m_vendorId;
    const quint16 m_productId;
    const Receiver m_receiver;

    mutable QMutex m_mutex;
    std::shared_ptr<Pair> m_pair;
    std::thread m_reader;
    // Readers of pairs already closed, joined outside their own thread.
    QList<std::shared_ptr<std::thread>> m_finished;
};
