#pragma once

#include <QString>

// The text by which a server, a client or a LAN node identifies itself: an MD5
// digest over the process (its start time, executable and host) and the moment,
// the record and the caller's duty mark, as 32 lowercase hexadecimal digits.
struct PeerNetNodeMark
{
    explicit PeerNetNodeMark(const QString& dutyMark);

    // Milliseconds since the epoch.
    qint64 createTime;
    // Unique to the record within the process: its own address and its number
    // among the records built so far, in hexadecimal.
    QString objectTag;
    QString dutyMark;
    QString nodeMarkSummary;

    static QString calculateNodeMarkSummary(const QString& dutyMark);
    // When the process started (taken once, when the library was loaded).
    static qint64 processStartTime();
};
