#pragma once

#include "AutostartEntries.h"

#include <QHash>
#include <QStringList>

// Entries kept in memory; counts the writes and removals a test expects.
class FakeAutostartEntries : public AutostartEntries
{
public:
    QString program(const QString& name) const override;
    bool write(const QString& name, const QString& programPath) override;
    bool remove(const QString& name) override;

    QHash<QString, QString> entries;
    // "name|path" of every write, oldest first; names of every removal.
    QStringList writes;
    QStringList removals;
    // False makes every write and removal fail.
    bool writable = true;
};
