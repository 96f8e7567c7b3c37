#pragma once

#include "InstanceLock.h"

#include <QString>

// Named single-instance marks (the kit's "mutexes"): a name that a process
// claimed stays held until that process ends. A name with the "Global\" prefix
// is one mark for the whole machine; any other name is one per user session.
// Whatever a caller's name holds, it becomes one file name inside its folder.
class SingleInstance
{
public:
    enum class Probe { Held, Free, Failed };
    static const QString GlobalPrefix;

    virtual ~SingleInstance();

    // Whether some process holds the name, without taking it. Failed gives the
    // system's error code in `errorCode`.
    virtual Probe probe(const QString& name, int* errorCode = nullptr) = 0;
    // Claims the name for the rest of this process's life. HeldElsewhere:
    // another claim holds it (also one of this process); Failed: it cannot be
    // told, `error` says why.
    virtual InstanceLock::Result claim(const QString& name, QString* error = nullptr) = 0;

    // The lock file of a name: "Global\..." in `machineFolder`, any other name
    // in `userFolder`; the name (without its prefix) percent-encoded, so that
    // no separator and no ".." leaves the folder.
    static QString lockPath(const QString& name, const QString& userFolder, const QString& machineFolder);

    // The one the kit uses; nullptr restores the system's.
    static SingleInstance& current();
    static void install(SingleInstance* instance);
};
