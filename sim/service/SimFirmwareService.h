#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSslCertificate>
#include <QString>
#include <QTcpServer>

#include <functional>
#include <memory>
#include <thread>

// A firmware service on 127.0.0.1 over https: the files it was given below its
// firmware area, 404 for every other path. Its certificate (EC P-256, for
// 127.0.0.1) is made by libcrypto when it starts and lives in memory only;
// trustInThisRun() (or the start's own trust) makes this program's TLS trust
// it, and nothing else does. The certificate is made on a thread of the
// service's own: libcrypto's key and Qt's first certificate, which loads Qt's
// TLS library, take milliseconds that the window thread's way to its first
// frame does not give; a connection that comes before the service is ready
// waits for it. GUI thread only; every answer closes its connection.
class SimFirmwareService : public QTcpServer
{
    Q_OBJECT

public:
    // Where the firmware area lies below the service's root, as the program asks for it.
    static const QByteArray FirmwarePath;

    // What the service's thread does besides the certificate.
    struct Setup
    {
        // Made there once the certificate is: more files to serve (path, body).
        std::function<QMap<QString, QByteArray>()> files;
        // The certificate is trusted by this process's TLS (trustInThisRun) as
        // soon as it is made, before the service is ready.
        bool trustInThisRun = false;
    };

    explicit SimFirmwareService(QObject* parent = nullptr);
    // Waits for the service's thread if it still runs.
    ~SimFirmwareService() override;

    SimFirmwareService(const SimFirmwareService&) = delete;
    SimFirmwareService& operator=(const SimFirmwareService&) = delete;

    // Listens on a free port of 127.0.0.1 at once and starts making the
    // certificate (and what setup asks) on the service's thread; false (and
    // error() says why) when there is no port. ready() follows.
    bool start(Setup setup);
    bool start();
    // The certificate was made (or could not be: error() says why, and every
    // connection is closed unanswered).
    bool isReady() const { return m_ready; }
    QString error() const { return m_error; }
    // The firmware area's address, ending with "/".
    QString firmwareBaseUrl() const;
    // Null until the service is ready.
    QSslCertificate certificate() const;
    // Adds the certificate to the trusted ones of this process's default TLS
    // configuration.
    void trustInThisRun() const;

    // Serves body at path below the firmware area ("KX9 MAX V2/version.json").
    void serve(const QString& path, const QByteArray& body);
    // The connections that wait for the service to be ready.
    int waitingConnections() const { return m_waiting.size(); }
    // The paths asked for so far, below the firmware area.
    QStringList requested() const { return m_requested; }

signals:
    void ready();

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    struct Made;
    static bool makeCertificate(Made& made);
    void takeMade(const std::shared_ptr<const Made>& made);
    void greet(qintptr descriptor);
    void answer(QTcpSocket* socket, const QByteArray& target);

    // The certificate and its key once made (a QSslCertificate or QSslKey,
    // even an empty one, loads Qt's TLS library).
    std::shared_ptr<const Made> m_made;
    QMap<QString, QByteArray> m_files;
    QStringList m_requested;
    QString m_error;
    bool m_ready = false;
    // The connections that came before the service was ready.
    QList<qintptr> m_waiting;
    std::thread m_maker;
};
