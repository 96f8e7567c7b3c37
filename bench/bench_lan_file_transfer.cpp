// A 256 MiB file through a pair of LAN connect pools over TLS on 127.0.0.1, as the
// program sends it (chunk by chunk, each asked for by the receiver, written into
// the receiving folder), against a plain TCP copy of the same file into the same
// folder in the same run (a sender and a receiver thread on plain sockets, 1 MiB
// reads and writes). bench_lan_file_transfer [MiB] [folder]. Prints both
// throughputs and the LAN's ratio to the plain copy (target: at least 0.8).
#include "LoopbackCopy.h"
#include "LanTestPoolSide.h"
#include "LanTestTls.h"
#include "PeerNetPackage.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <netinet/in.h>
#include <random>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// The LAN copy: seconds from the send to the receiver's reply once the file was
// written and closed, or -1.
double lanCopy(const QString& source, const QString& folder)
{
    PoolSide server(1000000000, 1999999999);
    PoolSide client(1, 999999999);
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
    if (!connect || connect->peerFingerprint() != LanTestTls::server()->identity().fingerprint()) {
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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const qint64 size = (argc > 1 ? QByteArray(argv[1]).toLongLong() : 256) * mib;
    QTemporaryDir folder(argc > 2 ? QDir(QString::fromLocal8Bit(argv[2])).filePath("bench-lan-XXXXXX")
                                  : QDir::temp().filePath("bench-lan-XXXXXX"));
    if (!folder.isValid() || size <= 0) {
        std::fprintf(stderr, "no folder to work in\n");
        return 1;
    }
    const QString source = folder.filePath("source.bin");
    const QString plainTarget = folder.filePath("plain-copy.bin");
    const QDir lanFolder(folder.filePath("lan"));
    if (!writeSource(source, size) || !QDir().mkpath(lanFolder.path())
        || !QFile::setPermissions(lanFolder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        std::fprintf(stderr, "could not write the source file\n");
        return 1;
    }
    // The library's informational lines stay out of the figures; warnings show.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });

    const double plainSeconds = plainCopy(source, plainTarget);
    if (plainSeconds < 0 || !sameContent(source, plainTarget)) {
        std::fprintf(stderr, "the plain copy failed\n");
        return 1;
    }
    QFile::remove(plainTarget);
    const double lanSeconds = lanCopy(source, lanFolder.path());
    if (lanSeconds < 0 || !sameContent(source, lanFolder.filePath("source.bin"))) {
        std::fprintf(stderr, "the LAN transfer failed\n");
        return 1;
    }
    const double megabytes = double(size) / mib;
    const double plainRate = megabytes / plainSeconds;
    const double lanRate = megabytes / lanSeconds;
    const double ratio = lanRate / plainRate;
    std::printf("file of %.0f MiB on 127.0.0.1, in %s\n", megabytes, qPrintable(folder.path()));
    std::printf("plain TCP copy:            %8.3f s  %8.1f MiB/s (baseline)\n", plainSeconds, plainRate);
    std::printf("LAN pools over TLS:        %8.3f s  %8.1f MiB/s\n", lanSeconds, lanRate);
    std::printf("ratio to the plain copy:   %8.3f  (goal >= 0.8: %.2f of the goal, %s)\n", ratio, ratio / 0.8,
                ratio >= 0.8 ? "met" : "missed");
    return 0;
}
