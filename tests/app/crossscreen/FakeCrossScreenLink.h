#pragma once

// The clipboard link of the tests: it records what the cross-screen manager asks
// of it, and the tests play the LAN's reports through its signals.

#include "CrossScreenLink.h"

#include <QStringList>

class FakeCrossScreenLink : public CrossScreenLink
{
    Q_OBJECT
public:
    using CrossScreenLink::CrossScreenLink;

    void setDeviceInfo(int rf, int pid, const QVector<int>& rfBuffer, const QVector<int>& deviceArray) override
    {
        calls << QStringLiteral("setDeviceInfo");
        this->rf = quint32(rf);
        this->pid = pid;
        this->rfBuffer = rfBuffer;
        this->deviceArray = deviceArray;
    }
    bool start() override
    {
        calls << QStringLiteral("start");
        return true;
    }
    bool stop() override
    {
        calls << QStringLiteral("stop");
        return true;
    }
    bool sendClipboardTo(const QString& ip) override
    {
        sentTo << ip;
        return true;
    }
    void beginDiscovery(int mode) override { calls << QStringLiteral("begin %1").arg(mode); }
    void stopDiscovery() override { calls << QStringLiteral("stopDiscovery"); }

    QStringList calls;
    QStringList sentTo;
    quint32 rf = 0;
    int pid = 0;
    QVector<int> rfBuffer;
    QVector<int> deviceArray;
};
