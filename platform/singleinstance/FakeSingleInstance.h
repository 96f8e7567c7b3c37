#pragma once

#include "SingleInstance.h"

#include <QMap>
#include <QMutex>
#include <QSet>

// Names held in memory: a claim of this process, or one that the test says
// another process holds. Letter case counts, as it does for the system's names.
class FakeSingleInstance : public SingleInstance
{
public:
    Probe probe(const QString& name, int* errorCode = nullptr) override;
    InstanceLock::Result claim(const QString& name, QString* error = nullptr) override;

    void holdElsewhere(const QString& name);
    // Every later probe and claim of this name fails with the error code.
    void failName(const QString& name, int errorCode);
    bool claimedHere(const QString& name) const;

private:
    mutable QMutex m_mutex;
    QSet<QString> m_here;
    QSet<QString> m_elsewhere;
    QMap<QString, int> m_failing;
};
