// A 256 MiB file through a pair of LAN connect pools over TLS on 127.0.0.1, as the
// program sends it (chunk by chunk, each asked for by the receiver, written into
// the receiving folder), against a plain TCP copy of the same file into the same
// folder in the same run (a sender and a receiver thread on plain sockets, 1 MiB
// reads and writes). The same transfer with "lanRequireTls" off, and the file as
// one TLS stream without packages, show what the encryption costs; the same
// file from a PeerNetClient to a PeerNetServer's processor shows what the
// services add on top of the pools.
// bench_lan_file_transfer [MiB] [folder] [rounds] [row]: a row (1 pools over
// TLS, 2 without TLS, 3 client -> server, 4 the libssl stream) runs that copy
// alone beside the plain one, for a profile.
//
// A TLS stream through libssl directly (no Qt; bench/LoopbackTls.h, shared with
// the clipboard paste benchmark) shows what SSL_read and SSL_write cost when one
// thread per side does all of a side's work. libssl seals and opens every
// record of the LAN's connections too; they read through a 64 KiB read-ahead
// buffer and write through a buffer of 256 KiB (bench/LoopbackTls.h's stream
// reads record by record, its receiver writing 16 KiB at a time). A file goes
// one chunk of 1 MiB at a time, the next asked for once the current one is
// written; over TLS the sender seals the next chunk while the receiver opens and
// writes the current one, and sends its records when they are asked for. On two
// cores (the measured runs) the TLS rows are bound by the processor: one copy of
// 256 MiB costs about 0.5 s of CPU over TLS against 0.25 s without (the
// AES-GCM of both sides, 0.14 s at the 3.7 GB/s `openssl speed -evp
// aes-128-gcm` gives one core here, and libssl's copies), which two cores cannot
// bring under the 0.31 s the 0.8 goal asks for. On a loaded machine the TLS rows
// lose more: their threads run longer per wake.
//
// Each round (7 unless given) makes the five copies in turn, its first a different one each
// round, and removes each copy before the next: what a copy costs the kernel
// depends on the memory the one before it freed, so every kind gets each place
// once. Prints the median of each kind and the LAN's ratios to the plain copy
// (target: at least 0.8).
#include "LoopbackCopy.h"
#include "LoopbackTls.h"
#include "LanPoolCopy.h"
#include "LanTestPoolSide.h"
#include "LanTestServices.h"
#include "LanTestTls.h"
#include "PeerNetPackage.h"
#include "PeerNetThreadPool.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QVector>

#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <netinet/in.h>
#include <algorithm>
#include <random>
#include <sys/socket.h>
#include <functional>
#include <memory>
#include <thread>
#include <unistd.h>

namespace {

// The file from a client to a server over TLS, as the clipboard's file port
// takes it: the server's processor answers once the file was written and
// closed. Seconds from the send (the connection made before) to that reply,
// or -1.
double clientServerCopy(const QString& source, const QString& folder)
{
    LanTestEchoProcessor processor;
    const auto server = LanTestServices::server(true);
    server->connectSettings()->setFilePathProviderToDir(folder);
    server->registerProcessor(&processor);
    const auto client = LanTestServices::client(true);
    if (!server->begin() || !client->begin()
        || !client->waitForCreateConnect(LanTestServices::host(), server->listeningPort(), -1)) {
        std::fprintf(stderr, "the client did not connect to the server\n");
        return -1;
    }
    std::atomic<int> stored{0};
    QElapsedTimer timer;
    timer.start();
    const qint32 flag = client->sendFileData(LanTestServices::host(), server->listeningPort(), "store", QFileInfo(source),
        {}, [&](const QPointer<PeerNetConnect>&, const QSharedPointer<PeerNetPackage>&) { stored = 1; },
        [&](const QPointer<PeerNetConnect>&) { stored = -1; });
    while (flag != 0 && stored.load() == 0 && timer.elapsed() < 600000)
        QThread::usleep(200);
    return stored.load() == 1 && processor.stores.load() == 1 ? timer.nsecsElapsed() / 1e9 : -1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const qint64 size = (argc > 1 ? QByteArray(argv[1]).toLongLong() : 256) * mib;
    const int rounds = argc > 3 ? QByteArray(argv[3]).toInt() : 7;
    const int onlyRow = argc > 4 ? QByteArray(argv[4]).toInt() : -1;
    QTemporaryDir folder(argc > 2 ? QDir(QString::fromLocal8Bit(argv[2])).filePath("bench-lan-XXXXXX")
                                  : QDir::temp().filePath("bench-lan-XXXXXX"));
    if (!folder.isValid() || size <= 0 || rounds <= 0) {
        std::fprintf(stderr, "no folder to work in\n");
        return 1;
    }
    const QString source = folder.filePath("source.bin");
    const QDir lanFolder(folder.filePath("lan"));
    if (!writeSource(source, size) || !QDir().mkpath(lanFolder.path())
        || !QFile::setPermissions(lanFolder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        std::fprintf(stderr, "could not write the source file\n");
        return 1;
    }
    showOnlyWarnings();

    enum Kind { Plain, LanTls, LanPlain, ClientServer, LibsslStream, KindCount };
    const char* const names[KindCount] = {"plain TCP copy:", "LAN pools over TLS:", "LAN pools, lanRequireTls off:",
                                          "LAN client -> server, TLS:", "one TLS 1.3 stream, libssl:"};
    QVector<double> seconds[KindCount];
    for (int round = 0; round < rounds; ++round) {
        for (int step = 0; step < KindCount; ++step) {
            const int kind = (round + step) % KindCount;
            if (onlyRow > 0 && kind != Plain && kind != onlyRow)
                continue;
            const QString target =
                kind == Plain || kind == LibsslStream ? folder.filePath("plain-copy.bin") : lanFolder.filePath("source.bin");
            const double taken = kind == Plain          ? plainCopy(source, target)
                                 : kind == ClientServer ? clientServerCopy(source, lanFolder.path())
                                 : kind == LibsslStream ? libsslStreamCopy(source, target)
                                                        : lanCopy(source, lanFolder.path(), kind == LanTls);
            if (taken < 0 || !sameContent(source, target)) {
                std::fprintf(stderr, "%s failed\n", names[kind]);
                return 1;
            }
            QFile::remove(target);
            seconds[kind].append(taken);
        }
    }
    const double megabytes = double(size) / mib;
    std::printf("file of %.0f MiB on 127.0.0.1, in %s, median of %d rounds\n", megabytes, qPrintable(folder.path()),
                rounds);
    double rate[KindCount];
    for (int kind = 0; kind < KindCount; ++kind) {
        if (seconds[kind].isEmpty()) {
            rate[kind] = 0;
            continue;
        }
        rate[kind] = megabytes / median(seconds[kind]);
        std::printf("%-30s %8.3f s  %8.1f MiB/s%s\n", names[kind], median(seconds[kind]), rate[kind],
                    kind == Plain ? " (baseline)" : "");
    }
    for (int kind : {LanTls, LanPlain, ClientServer, LibsslStream}) {
        if (rate[kind] > 0)
            std::printf("against the plain copy, %-30s %8.3f\n", names[kind], rate[kind] / rate[Plain]);
    }
    printRatio("LAN over TLS / libssl stream:", rate[LanTls], rate[LibsslStream], 0.9);
    printRatio("LAN over TLS / lanRequireTls off:", rate[LanTls], rate[LanPlain], 0.8);
    return 0;
}
