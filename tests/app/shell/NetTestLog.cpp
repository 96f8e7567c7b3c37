#include "NetTestLog.h"

#include <QMutex>
#include <QtGlobal>

namespace {

QMutex logMutex;
QStringList collected;
QtMessageHandler previous = nullptr;

void collect(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    {
        QMutexLocker lock(&logMutex);
        collected << message;
    }
    if (previous)
        previous(type, context, message);
}

} // namespace

NetTestLog::NetTestLog()
{
    QMutexLocker lock(&logMutex);
    collected.clear();
    previous = qInstallMessageHandler(collect);
}

NetTestLog::~NetTestLog()
{
    qInstallMessageHandler(previous);
}

QStringList NetTestLog::lines() const
{
    QMutexLocker lock(&logMutex);
    return collected;
}

bool NetTestLog::contains(const QString& text) const
{
    for (const QString& line : lines()) {
        if (line.contains(text))
            return true;
    }
    return false;
}
