#pragma once

// The LAN's file transfer in the file benchmarks: a file through a pair of LAN
// connect pools on 127.0.0.1 as the program sends it (chunk by chunk, each
// asked for by the receiver once the one before was written), over TLS or
// with "lanRequireTls" off; the median of a kind's times over a run's rounds;
// and how a ratio of two rates is printed against its goal.

#include "LanTestPoolSide.h"
#include "LanTestTls.h"
#include "PeerNetPackage.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <QVector>

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace {

// The LAN copy: seconds from the send to the receiver's reply once the file was
// written and closed, or -1.
double lanCopy(const QString& source, const QString& folder, bool overTls)
{
    PoolSide server(1000000000, 1999999999);
    PoolSide client(1, 999999999);
    if (!overTls) {
        server.connectSettings->tls = LanTestTls::plain();
        client.connectSettings->tls = LanTestTls::plain();
    }
    server.connectSettings->fileTransferEnabled = true;
    server.connectSettings->setFilePathProviderToDir(folder);
    server.poolSettings->packageReceivedCallback = [](const QPointer<PeerNetConnect>& connect,
                                                      const QPointer<PeerNetConnectPool>&,
                                                      const QSharedPointer<PeerNetPackage>& package) {
        connect->replyPayloadData(package->randomFlag, package->localFilePath.isEmpty() ? "lost" : "stored");
    };
    // The program follows the progress of each package.
    for (PoolSide* side : {&server, &client}) {
        side->poolSettings->packageReceivingCallback = [](const QPointer<PeerNetConnect>&,
                                                          const QPointer<PeerNetConnectPool>&, int, qint64, qint64,
                                                          qint64) {};
        side->poolSettings->packageReceivingCallback2 =
            [](const QPointer<PeerNetConnect>&, const QPointer<PeerNetConnectPool>&,
               const QSharedPointer<PeerNetPackage>&, qint32, qint64, qint64, qint64) {};
    }
    client.handRepliesToRequests();
    const quint16 port = server.listen();
    client.connectTo(port);
    QElapsedTimer wait;
    wait.start();
    while (client.connected.load() == 0 && wait.elapsed() < 60000)
        QThread::msleep(1);
    const QPointer<PeerNetConnect> connect = client.pool->connectForHostAndPort("127.0.0.1", port);
    if (!connect
        || (overTls && connect->peerFingerprint() != LanTestTls::server()->identity().fingerprint())) {
        std::fprintf(stderr, "the LAN connection did not prove the server's certificate\n");
        return -1;
    }
    std::atomic<int> stored{0};
    QElapsedTimer timer;
    timer.start();
    client.onThread([&] {
        connect->sendFileData("bench", QFileInfo(source), {},
            [&](const QPointer<PeerNetConnect>&, const QSharedPointer<PeerNetPackage>& reply) {
                stored = reply->payloadData == "stored" ? 1 : -1;
            },
            [&](const QPointer<PeerNetConnect>&) { stored = -1; });
    });
    while (stored.load() == 0 && timer.elapsed() < 600000)
        QThread::usleep(200);
    return stored.load() == 1 ? timer.nsecsElapsed() / 1e9 : -1;
}

// The middle of the times of a kind over the rounds of a run.
inline double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// A ratio of two rates against its goal; nothing when either was not measured.
void printRatio(const char* label, double rate, double baseline, double goal)
{
    if (rate <= 0 || baseline <= 0)
        return;
    const double ratio = rate / baseline;
    std::printf("ratio, %-34s %8.3f  (goal >= %.1f: %s)\n", label, ratio, goal, ratio >= goal ? "met" : "missed");
}

} // namespace
