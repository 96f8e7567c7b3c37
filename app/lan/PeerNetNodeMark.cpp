#include "PeerNetNodeMark.h"

#include "PeerNetClock.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QHostInfo>

#include <atomic>
#include <mutex>

namespace {

const qint64 processStart = QDateTime::currentMSecsSinceEpoch();

// Records built one after another in one function sit at the same address:
// the number of the record within the process keeps their tags apart.
std::atomic<quint64> recordsBuilt{0};

struct MachineFields
{
    QString executablePath;
    QString hostName;
};

// Filled by the first computation and reused after.
const MachineFields& machineFields()
{
    static MachineFields fields;
    static std::once_flag filled;
    std::call_once(filled, [] {
        fields.executablePath = QCoreApplication::applicationFilePath();
        fields.hostName = QHostInfo::localHostName();
    });
    return fields;
}

} // namespace

PeerNetNodeMark::PeerNetNodeMark(const QString& mark)
    : createTime(PeerNetClock::current().nowMs())
    // The address alone could repeat once a record is freed and another built in its
    // place; the count of records built keeps the tag unique within the process.
    , objectTag(QStringLiteral("%1.%2")
                    .arg(QString::number(reinterpret_cast<quintptr>(this), 16))
                    .arg(QString::number(++recordsBuilt, 16)))
    , dutyMark(mark)
{
    const MachineFields& machine = machineFields();
    const QString text = QStringLiteral("%1:%2:%3:%4:%5:%6")
                             .arg(processStart)
                             .arg(machine.executablePath, machine.hostName)
                             .arg(createTime)
                             .arg(objectTag, dutyMark);
    nodeMarkSummary = QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

QString PeerNetNodeMark::calculateNodeMarkSummary(const QString& dutyMark)
{
    return PeerNetNodeMark(dutyMark).nodeMarkSummary;
}

qint64 PeerNetNodeMark::processStartTime()
{
    return processStart;
}
