#include "FakeAutostartEntries.h"

QString FakeAutostartEntries::program(const QString& name) const
{
    return entries.value(name);
}

bool FakeAutostartEntries::write(const QString& name, const QString& programPath)
{
    writes.append(name + QLatin1Char('|') + programPath);
    if (!writable)
        return false;
    entries.insert(name, programPath);
    return true;
}

bool FakeAutostartEntries::remove(const QString& name)
{
    removals.append(name);
    if (!writable)
        return false;
    entries.remove(name);
    return true;
}
