#pragma once

#include <QByteArray>
#include <QMap>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTcpServer>

// A firmware service on 127.0.0.1 over https: the files it was given below its
// firmware area, 404 for every other path. Its certificate (EC P-256, for
// 127.0.0.1) is made by libcrypto when it starts and lives in memory only;
// trustInThisRun() makes this program's TLS trust it, and nothing else does.
// GUI thread only; every answer closes its connection.
class SimFirmwareService : public QTcpServer
{
    Q_OBJECT

public:
    // Where the firmware area lies below the service's root, as the program asks for it.
    static const QByteArray FirmwarePath;

    explicit SimFirmwareService(QObject* parent = nullptr);
    ~SimFirmwareService() override;

    // Makes the certificate and listens on a free port of 127.0.0.1; false
    // (and error() says why) when either fails.
    bool start();
    QString error() const { return m_error; }
    // The firmware area's address, ending with "/".
    QString firmwareBaseUrl() const;
    QSslCertificate certificate() const { return m_certificate; }
    // Adds the certificate to the trusted ones of this process's default TLS
    // configuration.
    void trustInThisRun() const;

    // Serves body at path below the firmware area ("KX9 MAX V2/version.json").
    void serve(const QString& path, const QByteArray& body);
    // The paths asked for so far, below the firmware area.
    QStringList requested() const { return m_requested; }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    bool makeCertificate();
    void answer(QTcpSocket* socket, const QByteArray& target);

    QSslCertificate m_certificate;
    QSslKey m_key;
    QMap<QString, QByteArray> m_files;
    QStringList m_requested;
    QString m_error;
};
