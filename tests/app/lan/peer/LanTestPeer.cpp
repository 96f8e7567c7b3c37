/*
 * Drives a child process through its standard streams, turning its output into a ready flag, a
 * port and a growing list of JSON events. Reading happens in signal handlers, so start and waitFor
 * process events between their checks of that shared state. Commands need a started process, and
 * the destructor ends one that still runs.
 */
#include "LanTestPeer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonDocument>

LanTestPeer::LanTestPeer(QObject* parent) : QObject(parent)
{
    connect(&process_, &QProcess::readyReadStandardOutput, this, &LanTestPeer::readLines);
    connect(&process_, &QProcess::readyReadStandardError, this,
            [this] { errorText_ += QString::fromUtf8(process_.readAllStandardError()); });
}

LanTestPeer::~LanTestPeer()
{
    stop();
}

QString LanTestPeer::scriptPath()
{
    return QStringLiteral(KBAY_LAN_TEST_PEER_SCRIPT);
}

bool LanTestPeer::start(const QStringList& arguments, int timeoutMs)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PYTHONDONTWRITEBYTECODE"), QStringLiteral("1"));
    // Python may hold back output written to a pipe, which could delay the ready line until the
    // wait runs out.
    environment.insert(QStringLiteral("PYTHONUNBUFFERED"), QStringLiteral("1"));
    process_.setProcessEnvironment(environment);
    process_.start(QStringLiteral(KBAY_LAN_TEST_PYTHON), QStringList{scriptPath()} + arguments);
    QDeadlineTimer deadline(timeoutMs);
    while (!ready_ && !deadline.hasExpired()) {
        // After an exit or failed start, one last pass over pending events can still deliver a
        // ready line.
        if (process_.state() == QProcess::NotRunning) {
            QCoreApplication::processEvents();
            return ready_;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    return ready_;
}

void LanTestPeer::command(const QJsonObject& command)
{
    // Compact JSON contains no line breaks, so the newline ends exactly one command.
    process_.write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
}

QJsonObject LanTestPeer::waitFor(const QString& event, const QJsonObject& fields, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // Events are never removed, so this index stays valid, and a repeated wait returns the same
    // early match again.
    int checked = 0;
    for (;;) {
        for (; checked < events_.size(); ++checked) {
            if (matches(events_.at(checked), event, fields))
                return events_.at(checked);
        }
        if (deadline.hasExpired() || process_.state() == QProcess::NotRunning)
            return {};
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
}

QList<QJsonObject> LanTestPeer::events(const QString& event) const
{
    QList<QJsonObject> found;
    for (const QJsonObject& seen : events_) {
        if (seen.value(QStringLiteral("event")).toString() == event)
            found.append(seen);
    }
    return found;
}

void LanTestPeer::stop()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    command(QJsonObject{{QStringLiteral("cmd"), QStringLiteral("quit")}});
    // Closing takes effect after pending data is written, so the quit command still goes out
    // first.
    process_.closeWriteChannel();
    if (!process_.waitForFinished(60000)) {
        process_.kill();
        process_.waitForFinished(60000);
    }
}

void LanTestPeer::readLines()
{
    partialLine_ += process_.readAllStandardOutput();
    int end;
    // A read may end mid-line: "ready 50" then "00\n" yields port 5000, because the unfinished
    // part stays in partialLine_.
    while ((end = partialLine_.indexOf('\n')) >= 0) {
        const QByteArray line = partialLine_.left(end).trimmed();
        partialLine_.remove(0, end + 1);
        if (line.startsWith("ready ")) {
            port_ = static_cast<quint16>(line.mid(6).toUInt());
            ready_ = true;
            continue;
        }
        const QJsonDocument document = QJsonDocument::fromJson(line);
        if (document.isObject())
            events_.append(document.object());
    }
}

bool LanTestPeer::matches(const QJsonObject& seen, const QString& event, const QJsonObject& fields)
{
    if (seen.value(QStringLiteral("event")).toString() != event)
        return false;
    // Extra fields in the event are ignored, while a missing one compares as undefined and fails.
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (seen.value(it.key()) != it.value())
            return false;
    }
    return true;
}
