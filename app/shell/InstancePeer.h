#pragma once

#include <QObject>
#include <QString>

#include <memory>

#include "InstanceLock.h"
class QLocalServer;
class QLocalSocket;

// Claims the user's single instance with a lock file and serves a local socket on
// which later starts deliver one message: a 32-bit big-endian byte count, that
// many bytes of UTF-8 text, answered with the three bytes "ack". Socket and lock
// file live in the user's runtime folder, which only the user can enter.
class InstancePeer : public QObject
{
    Q_OBJECT
public:
    // `folder` empty: the user's runtime folder. `lock` null: the system's file lock.
    InstancePeer(QObject* parent, const QString& applicationId, const QString& folder = QString(),
                 std::unique_ptr<InstanceLock> lock = nullptr);
    ~InstancePeer() override;

    bool isSecondInstance();
    bool sendMessage(const QString& message, int timeout);

    QString serverName() const;
    QString socketPath() const;
    QString lockFilePath() const;
    bool isListening() const;

    static QString composeServerName(const QString& applicationId);
    // ISO 3309 (X.25) CRC-16 of the bytes.
    static quint16 crc16(const QByteArray& data);

    // A connected peer that has not delivered its whole message after this time is
    // dropped (on Clock::current()).
    static constexpr int receiveDeadlineMs = 2000;
    // Longest message that a peer may announce.
    static constexpr quint32 maxMessageBytes = 64 * 1024;

public slots:
    void receiveConnection();

signals:
    void messageReceived(const QString& message);

private:
    void readFrom(QLocalSocket* socket);
    void finish(QLocalSocket* socket, bool acknowledge);

    QString m_applicationId;
    QString m_serverName;
    QString m_folder;
    QLocalServer* m_server;
    std::unique_ptr<InstanceLock> m_lock;
};
