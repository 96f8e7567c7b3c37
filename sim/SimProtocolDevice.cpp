/*
 * Plays back scripted answers to output reports. The script calls append to one ordered list under
 * the pump mutex, and handleFamilyCommand() walks that list for each report, lets the first script
 * whose bytes begin the report answer, and returns true. Reports to send beforehand sit in a
 * second list that does not decide who answers. handleFamilyCommand() takes no lock itself and
 * uses the Locked calls, so it has to run with the pump mutex held.
 */
#include "SimProtocolDevice.h"

#include <QMutexLocker>

#include <algorithm>

namespace {
constexpr quint8 LongReplyEnd = 0xBC;
constexpr quint8 ChunkTail = 0xFF;
constexpr quint8 LongReplyEndFlag = 0x01;
constexpr int ChunkLengthByte = 2;
}

// The order of the calls is the priority: a short match added first hides a longer one added later
// that begins with the same bytes.
void SimProtocolDevice::addScript(Script script)
{
    QMutexLocker lock(&pumpMutex());
    m_scripts.append(std::move(script));
}

void SimProtocolDevice::scriptReplies(const QByteArray& match, const QList<QByteArray>& replies)
{
    addScript({match, Kind::Replies, replies});
}

void SimProtocolDevice::scriptPushedReply(const QByteArray& match, const QByteArray& report)
{
    addScript({match, Kind::Pushed, {report}});
}

void SimProtocolDevice::scriptLongReply(const QByteArray& match, const QByteArray& data,
                                        int chunkLength)
{
    Script script{match, Kind::LongReply, {data}};
    // handleFamilyCommand() advances through the data by this length, so 0 would keep its loop
    // from ever ending.
    script.chunkLength = std::max(1, chunkLength);
    addScript(std::move(script));
}

void SimProtocolDevice::scriptSilent(const QByteArray& match)
{
    addScript({match, Kind::Silent, {}});
}

void SimProtocolDevice::scriptUnplug(const QByteArray& match)
{
    addScript({match, Kind::Unplug, {}});
}

void SimProtocolDevice::scriptReportBefore(const QByteArray& match, const QByteArray& report)
{
    QMutexLocker lock(&pumpMutex());
    m_reportsBefore.append({match, report});
}

void SimProtocolDevice::clearScripts()
{
    QMutexLocker lock(&pumpMutex());
    m_scripts.clear();
    m_reportsBefore.clear();
}

// Looks for a script added with exactly these bytes, not for a prefix; 0 if there is none.
int SimProtocolDevice::matchedCount(const QByteArray& match) const
{
    QMutexLocker lock(&pumpMutex());
    for (const Script& script : m_scripts) {
        if (script.match == match)
            return script.matched;
    }
    return 0;
}

bool SimProtocolDevice::handleFamilyCommand(const QByteArray& report)
{
    // Every matching entry is sent, in the order added, and stays for the next report; this
    // happens even when no script matches.
    for (const auto& before : qAsConst(m_reportsBefore)) {
        if (report.startsWith(before.first))
            pushLocked(reportPath(), before.second);
    }
    for (Script& script : m_scripts) {
        if (!report.startsWith(script.match))
            continue;
        ++script.matched;
        switch (script.kind) {
        case Kind::Replies:
            // With answers A and B the first report takes A out of the list, and B, now alone,
            // stays for all later ones. An empty list takes the report without a reply.
            if (!script.answers.isEmpty())
                reply(script.answers.size() > 1 ? script.answers.takeFirst()
                                                : script.answers.first());
            break;
        case Kind::Pushed:
            pushLocked(reportPath(), script.answers.first());
            break;
        case Kind::LongReply: {
            QByteArray ack(ReportSize, '\0');
            ack[0] = char(StatusDone);
            reply(ack);
            const QByteArray& data = script.answers.first();
            // A faulty device claims more bytes than a chunk carries.
            const bool faulty = script.chunkLength > ChunkDataMax;
            // The step stays within one report even for a faulty length; only the length byte then
            // overstates. A length of 20 sends 50 bytes as 20, 20 and 10; empty data sends just
            // the acknowledgement and the end report.
            const int step = std::min(script.chunkLength, ChunkDataMax);
            for (int at = 0; at < data.size(); at += step) {
                const int count = std::min(step, int(data.size()) - at);
                QByteArray chunk(ReportSize, '\0');
                chunk[0] = char(ChunkMarker);
                chunk[1] = char(ChunkTail);
                chunk[ChunkLengthByte] = char(quint8(faulty ? script.chunkLength : count));
                chunk.replace(ChunkDataOffset, count, data.mid(at, count));
                pushLocked(reportPath(), chunk);
            }
            QByteArray end(ReportSize, '\0');
            end[0] = char(LongReplyEnd);
            end[1] = char(ChunkTail);
            end[2] = char(LongReplyEndFlag);
            pushLocked(reportPath(), end);
            break;
        }
        case Kind::Silent:
            break;
        case Kind::Unplug:
            unplugLocked();
            break;
        }
        return true;
    }
    return false;
}
