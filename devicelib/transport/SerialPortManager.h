#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSerialPort>
#include <QString>

#include <functional>

// One serial port as the port lister reports it.
struct SerialPortEntry
{
    // Handed to QSerialPort::setPortName: a name under /dev ("ttyACM0") or a full path.
    QString portName;
    // False when the port is not a USB port: its vid and pid then mean nothing.
    bool hasIds = false;
    quint16 vid = 0;
    quint16 pid = 0;
};

// The serial channel of the Nordic firmware upgrades: once the device sits in its
// serial boot loader, the upgrade finds the port by the device's USB ids, writes
// whole SLIP frames and waits for a reply that ends with the frame end byte 0xC0.
// The channel does not encode or decode frames.
//
// A channel belongs to one thread: its operations are called, and the port's
// signals delivered, on the thread that owns it.
class SerialPortManager : public QObject
{
    Q_OBJECT
public:
    static constexpr char FrameEnd = char(0xC0);
    static constexpr int OpenAttempts = 5;
    static constexpr int OpenPauseMs = 200;
    static constexpr int TargetBaudRate = 115200;
    static constexpr int WriteWaitMs = 1000;

    using PortLister = std::function<QList<SerialPortEntry>()>;

    explicit SerialPortManager(QObject* parent = nullptr);
    ~SerialPortManager() override;

    bool openPort(QString portName, int baudRate, QSerialPort::DataBits dataBits,
                  QSerialPort::Parity parity, QSerialPort::StopBits stopBits);
    // Opens the one available port with these USB ids. Zero or several matches open
    // nothing: with two boot loaders attached, guessing could flash the wrong device.
    bool findTargetPort(quint16 vid, quint16 pid);
    void sendData(QByteArray data);
    bool sendAndWaitResponse(QByteArray data, QByteArray& response, int timeoutMs,
                             bool requireFrameEnd);
    void closePort();
    // Whether the port is open: a port error closes it.
    bool isOpen() const { return port->isOpen(); }
    // Waits up to `timeoutMs` for bytes, which come out as dataReceived on
    // this thread; false when none came (or the port is closed).
    bool waitForData(int timeoutMs);

    // The ports findTargetPort chooses from, for the whole process: the upgrade
    // procedures create their channel themselves, so tests replace the lister
    // rather than a channel's. An empty lister restores QSerialPortInfo.
    static void installPortLister(PortLister lister);
    static QList<SerialPortEntry> availablePorts();

signals:
    void dataReceived(QByteArray data);
    void errorOccurred(QString error);
    void responseReceived(QByteArray response);

public slots:
    void handleReadyRead();
    void handleError(QSerialPort::SerialPortError error);

private:
    QSerialPort* port;
    bool responseMode = false;
    QByteArray responseBuffer;
    // Set while openPort raises DTR and RTS; see openPort.
    bool settingLines = false;
    // Set while waitForData waits: its time-out is no port error.
    bool waitingForData = false;
};
