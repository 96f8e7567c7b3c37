#include "SerialPortManager.h"

#include "Clock.h"

#include <QDebug>
#include <QEventLoop>
#include <QMutex>
#include <QMutexLocker>
#include <QSerialPortInfo>
#include <QStringList>
#include <QTimer>

namespace {

QMutex& listerMutex()
{
    static QMutex mutex;
    return mutex;
}

SerialPortManager::PortLister& installedLister()
{
    static SerialPortManager::PortLister lister;
    return lister;
}

QList<SerialPortEntry> systemPorts()
{
    QList<SerialPortEntry> entries;
    const auto infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& info : infos) {
        SerialPortEntry entry;
        entry.portName = info.portName();
        entry.hasIds = info.hasVendorIdentifier() && info.hasProductIdentifier();
        entry.vid = info.vendorIdentifier();
        entry.pid = info.productIdentifier();
        entries.append(entry);
    }
    return entries;
}

} // namespace

SerialPortManager::SerialPortManager(QObject* parent)
    : QObject(parent)
    , port(new QSerialPort(this))
{
    connect(port, &QSerialPort::readyRead, this, &SerialPortManager::handleReadyRead);
    connect(port, &QSerialPort::errorOccurred, this, &SerialPortManager::handleError);
}

SerialPortManager::~SerialPortManager()
{
    closePort();
    delete port;
}

void SerialPortManager::installPortLister(PortLister lister)
{
    QMutexLocker lock(&listerMutex());
    installedLister() = std::move(lister);
}

QList<SerialPortEntry> SerialPortManager::availablePorts()
{
    PortLister lister;
    {
        QMutexLocker lock(&listerMutex());
        lister = installedLister();
    }
    return lister ? lister() : systemPorts();
}

bool SerialPortManager::openPort(QString portName, int baudRate, QSerialPort::DataBits dataBits,
                                 QSerialPort::Parity parity, QSerialPort::StopBits stopBits)
{
    port->setPortName(portName);
    port->setBaudRate(baudRate, QSerialPort::AllDirections);
    port->setDataBits(dataBits);
    port->setParity(parity);
    port->setStopBits(stopBits);
    port->setFlowControl(QSerialPort::NoFlowControl);

    for (int attempt = 1; attempt <= OpenAttempts; ++attempt) {
        if (port->open(QIODevice::ReadWrite)) {
            // A port without modem lines (a pseudo-terminal, some USB bridges)
            // refuses DTR and RTS with UnsupportedOperationError. The port itself
            // is fine, so that refusal must not close it the way a real port
            // error does; the boot loader's USB CDC port accepts both lines.
            settingLines = true;
            const bool dtrSet = port->setDataTerminalReady(true);
            const bool rtsSet = port->setRequestToSend(true);
            settingLines = false;
            if (!dtrSet || !rtsSet) {
                qDebug().noquote() << "串口不支持 DTR/RTS:" << portName;
                port->clearError();
            }
            return true;
        }
        const QString errorText = port->errorString();
        qDebug().noquote().nospace() << "串口打开失败:" << errorText << " 尝试次数:" << attempt;
        qDebug() << "Error code:" << port->error();
        emit errorOccurred(errorText);
        closePort();
        Clock::current().sleepMs(OpenPauseMs);
    }
    return false;
}

bool SerialPortManager::findTargetPort(quint16 vid, quint16 pid)
{
    QStringList matches;
    const auto ports = availablePorts();
    for (const SerialPortEntry& entry : ports) {
        if (entry.hasIds && entry.vid == vid && entry.pid == pid)
            matches.append(entry.portName);
    }

    if (matches.isEmpty()) {
        qDebug() << "****升级过程中未找到目标设备****";
        return false;
    }
    if (matches.size() > 1) {
        qDebug().noquote() << "****升级过程中找到多个目标设备，不打开任何一个****"
                           << matches.join(QStringLiteral(", "));
        return false;
    }

    qDebug().noquote() << "找到目标设备：" << matches.first();
    return openPort(matches.first(), TargetBaudRate, QSerialPort::Data8, QSerialPort::NoParity,
                    QSerialPort::OneStop);
}

void SerialPortManager::sendData(QByteArray data)
{
    if (!port->isOpen()) {
        emit errorOccurred(QStringLiteral("串口未打开"));
        return;
    }
    responseMode = false;
    const qint64 written = port->write(data);
    if (written == -1) {
        emit errorOccurred(QStringLiteral("发送失败: ") + port->errorString());
    } else if (written != data.size()) {
        emit errorOccurred(QStringLiteral("数据未完全发送"));
    } else {
        port->waitForBytesWritten(WriteWaitMs);
    }
}

bool SerialPortManager::sendAndWaitResponse(QByteArray data, QByteArray& response, int timeoutMs,
                                            bool requireFrameEnd)
{
    if (!port->isOpen()) {
        emit errorOccurred(QStringLiteral("Serial port is not open"));
        return false;
    }
    responseBuffer.clear();
    responseMode = true;
    const qint64 written = port->write(data);
    if (written == -1) {
        emit errorOccurred(QStringLiteral("Failed to write data to serial port: ")
                           + port->errorString());
        return false;
    }
    if (written != data.size()) {
        emit errorOccurred(QStringLiteral("Failed to write all data to serial port"));
        return false;
    }

    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    connect(this, &SerialPortManager::responseReceived, &loop, &QEventLoop::quit);
    connect(&timer, &QTimer::timeout, &loop, [&timedOut, &loop] {
        timedOut = true;
        loop.quit();
    });
    timer.start(timeoutMs);
    loop.exec();

    if (timedOut) {
        emit errorOccurred(QStringLiteral("Response timeout after %1ms").arg(timeoutMs));
        return false;
    }
    timer.stop();
    if (requireFrameEnd && !responseBuffer.contains(FrameEnd)) {
        emit errorOccurred(QStringLiteral("Incomplete response received"));
        return false;
    }
    response = responseBuffer;
    return true;
}

void SerialPortManager::closePort()
{
    // QSerialPort::close on a closed port raises NotOpenError, which would come
    // back here through handleError.
    if (port->isOpen())
        port->close();
}

bool SerialPortManager::waitForData(int timeoutMs)
{
    if (!port->isOpen())
        return false;
    waitingForData = true;
    const bool arrived = port->waitForReadyRead(timeoutMs);
    waitingForData = false;
    if (!arrived && port->error() == QSerialPort::TimeoutError)
        port->clearError();
    return arrived;
}

void SerialPortManager::handleReadyRead()
{
    if (responseMode) {
        responseBuffer.append(port->readAll());
        if (responseBuffer.contains(FrameEnd))
            emit responseReceived(responseBuffer);
        return;
    }
    const QByteArray data = port->readAll();
    if (!data.isEmpty())
        emit dataReceived(data);
}

void SerialPortManager::handleError(QSerialPort::SerialPortError error)
{
    if (error == QSerialPort::NoError)
        return;
    if (settingLines && error == QSerialPort::UnsupportedOperationError)
        return;
    if (waitingForData && error == QSerialPort::TimeoutError)
        return;
    const QString text = QStringLiteral("串口错误: ") + port->errorString();
    qDebug().noquote() << text;
    emit errorOccurred(text);
    closePort();
}
