#pragma once

#include <QStringList>

// Collects the Qt messages of a test while it lives, to check what the
// network code writes to the log.
class NetTestLog
{
public:
    NetTestLog();
    ~NetTestLog();
    NetTestLog(const NetTestLog&) = delete;
    NetTestLog& operator=(const NetTestLog&) = delete;

    QStringList lines() const;
    bool contains(const QString& text) const;
};
