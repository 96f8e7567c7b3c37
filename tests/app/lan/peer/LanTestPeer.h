#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QStringList>

// The foreign test peer (lanpeer.py) as a process the LAN tests drive: it is
// started as "server" or "client" with its options, announces itself with a
// "ready <port>" line, takes one JSON command a line and reports one JSON event
// a line ({"event": "message", "flag": ..., "sha256": ..., "path": ...}).
// Waiting runs the caller's event loop, so the library's connections and
// callbacks go on meanwhile; every wait is capped (60 s by default).
class LanTestPeer : public QObject
{
    Q_OBJECT

public:
    explicit LanTestPeer(QObject* parent = nullptr);
    ~LanTestPeer() override;

    static QString scriptPath();

    // Starts the peer and waits for its ready line; false when it exits or
    // stays silent first (its standard error is then in errorText()).
    bool start(const QStringList& arguments, int timeoutMs = 60000);
    // The port it listens on (server) or its own local port (client).
    quint16 port() const { return port_; }

    void command(const QJsonObject& command);
    // The first event of that name whose fields include all of `fields`, seen
    // before or within the time-out; an empty object after the time-out.
    QJsonObject waitFor(const QString& event, const QJsonObject& fields = {}, int timeoutMs = 60000);
    QList<QJsonObject> events() const { return events_; }
    QList<QJsonObject> events(const QString& event) const;
    bool isRunning() const { return process_.state() != QProcess::NotRunning; }
    QString errorText() const { return errorText_; }
    // Asks the peer to quit and waits for its exit (killing it after the cap).
    void stop();

private:
    void readLines();
    static bool matches(const QJsonObject& seen, const QString& event, const QJsonObject& fields);

    QProcess process_;
    QByteArray partialLine_;
    QList<QJsonObject> events_;
    QString errorText_;
    quint16 port_ = 0;
    bool ready_ = false;
};
