#pragma once

// The discovery facade of the controller's tests: the test decides which nodes
// the LAN holds and plays their arrival and departure through the facade's
// signals, as the LAN library would.

#include "KLanNodeDll4Qt.h"

#include <QCryptographicHash>
#include <QStringList>

class FakeLanNode : public KLanNodeDll4Qt
{
    Q_OBJECT
public:
    using KLanNodeDll4Qt::KLanNodeDll4Qt;

    bool begin(const QString& dutyMark) override
    {
        if (running)
            return false;
        running = true;
        this->dutyMark = dutyMark;
        return !failsToStart;
    }
    bool end() override
    {
        const bool was = running;
        running = false;
        return was;
    }
    bool isRunning() const override { return running; }
    void sendOnline() override { ++onlineSent; }
    void sendOffline() override { ++offlineSent; }
    void setAppendData(const QString& appendData) override { announced << appendData; }
    QList<KLanNode> availableLanNodes() const override { return running ? nodes : QList<KLanNode>(); }

    // A node comes: online, then list changed.
    void arrive(const KLanNode& node)
    {
        nodes.append(node);
        emit lanNodeOnlineCallback(node);
        emit lanNodeListChangedCallback();
    }
    // A node goes silent: offline, then list changed.
    void leave(const QString& mark)
    {
        for (int i = 0; i < nodes.size(); ++i) {
            if (nodes.at(i).nodeMarkSummary != mark)
                continue;
            const KLanNode node = nodes.takeAt(i);
            emit lanNodeOfflineCallback(node);
            emit lanNodeListChangedCallback();
            return;
        }
    }

    static QString fingerprintOf(const QString& name)
    {
        return QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).toHex());
    }
    static KLanNode node(const QString& mark, const QString& dutyMark, const QString& address,
                         const QString& appData = QString(), bool isSelf = false)
    {
        KLanNode node;
        node.nodeMarkSummary = mark;
        node.dutyMark = dutyMark;
        node.dataPackageIndex = 1;
        node.ipList = {QHostAddress(address)};
        node.appendData = appData;
        node.reachableAddress = QHostAddress(address);
        node.isSelf = isSelf;
        node.fingerprint = fingerprintOf(mark);
        return node;
    }

    bool running = false;
    // The library's start fails (no network); the facade runs all the same.
    bool failsToStart = false;
    QString dutyMark;
    QStringList announced;
    int onlineSent = 0;
    int offlineSent = 0;
    QList<KLanNode> nodes;
};
