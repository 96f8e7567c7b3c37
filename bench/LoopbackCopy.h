#pragma once

// What the file-transfer benchmarks share: an incompressible source file, the
// comparison of two files, and the baseline, a plain TCP copy on 127.0.0.1 (a
// sender and a receiver thread on plain sockets, 1 MiB reads and writes).

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QtGlobal>

#include <cstdio>

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <random>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr qint64 mib = 1048576;

inline bool writeSource(const QString& path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Incompressible content, so neither side gains from compression.
    std::mt19937_64 random(2026);
    QByteArray block(int(mib), Qt::Uninitialized);
    for (qint64 written = 0; written < size; written += block.size()) {
        auto* words = reinterpret_cast<quint64*>(block.data());
        for (int i = 0; i < block.size() / 8; ++i)
            words[i] = random();
        if (file.write(block.constData(), qMin<qint64>(block.size(), size - written)) < 0)
            return false;
    }
    return file.flush();
}

inline bool sameContent(const QString& first, const QString& second)
{
    QFile a(first);
    QFile b(second);
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.size() != b.size())
        return false;
    while (!a.atEnd()) {
        if (a.read(4 * mib) != b.read(4 * mib))
            return false;
    }
    return true;
}

// The plain copy: seconds from the first byte sent to the received file closed,
// or -1.
inline double plainCopy(const QString& source, const QString& target)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0
        || ::listen(listener, 1) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return -1;
    std::atomic<bool> received{false};
    std::thread receiver([&] {
        const int peer = ::accept(listener, nullptr, nullptr);
        QFile file(target);
        if (peer < 0 || !file.open(QIODevice::WriteOnly))
            return;
        QByteArray buffer(int(mib), Qt::Uninitialized);
        for (;;) {
            const ssize_t got = ::read(peer, buffer.data(), size_t(buffer.size()));
            if (got <= 0)
                break;
            if (file.write(buffer.constData(), got) != got)
                return;
        }
        file.close();
        ::close(peer);
        received = true;
    });
    QElapsedTimer timer;
    timer.start();
    const int sender = ::socket(AF_INET, SOCK_STREAM, 0);
    QFile file(source);
    bool sent = sender >= 0 && file.open(QIODevice::ReadOnly)
        && ::connect(sender, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    while (sent && !file.atEnd()) {
        const QByteArray block = file.read(mib);
        for (qint64 offset = 0; sent && offset < block.size();) {
            const ssize_t put = ::write(sender, block.constData() + offset, size_t(block.size() - offset));
            sent = put > 0;
            offset += put;
        }
    }
    if (sender >= 0)
        ::close(sender);
    receiver.join();
    const double seconds = timer.nsecsElapsed() / 1e9;
    ::close(listener);
    return sent && received ? seconds : -1;
}

// The library's informational lines stay out of the figures; warnings show.
inline void showOnlyWarnings()
{
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
}

// Prints both throughputs and the ratio of `label`'s to the plain copy's
// against the goal of 0.8.
inline void printAgainstPlainCopy(const char* label, double megabytes, double plainSeconds, double seconds,
                                  const QString& folder)
{
    const double plainRate = megabytes / plainSeconds;
    const double rate = megabytes / seconds;
    const double ratio = rate / plainRate;
    std::printf("file of %.0f MiB on 127.0.0.1, in %s\n", megabytes, qPrintable(folder));
    std::printf("plain TCP copy:            %8.3f s  %8.1f MiB/s (baseline)\n", plainSeconds, plainRate);
    std::printf("%-26s %8.3f s  %8.1f MiB/s\n", label, seconds, rate);
    std::printf("ratio to the plain copy:   %8.3f  (goal >= 0.8: %.2f of the goal, %s)\n", ratio, ratio / 0.8,
                ratio >= 0.8 ? "met" : "missed");
}

} // namespace
