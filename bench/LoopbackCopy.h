#pragma once

// What the file-transfer benchmarks share: an incompressible source file, the
// comparison of two files, and the baseline, a plain TCP copy on 127.0.0.1 (a
// sender and a receiver thread on plain sockets, 1 MiB reads and writes), whose
// loop also carries a layer of the caller's (TLS) for comparison.

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <functional>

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

// How the two ends of a loopback copy move bytes over their connected socket:
// plain reads and writes, or a layer (TLS) that each end opens on its socket.
struct LoopbackChannel
{
    std::function<ssize_t(void* data, size_t size)> read;
    std::function<ssize_t(const void* data, size_t size)> write;
    // Before the socket closes (a TLS layer ends its session there).
    std::function<void()> end = [] {};
};
// Opens the channel of one end (accepting: the receiving end); false ends the copy.
using LoopbackChannelOpener = std::function<bool(int socket, bool accepting, LoopbackChannel& channel)>;

inline bool openPlainChannel(int socket, bool, LoopbackChannel& channel)
{
    channel.read = [socket](void* data, size_t size) { return ::read(socket, data, size); };
    channel.write = [socket](const void* data, size_t size) { return ::write(socket, data, size); };
    return true;
}

// A copy of the file over a loopback connection through the channel both ends
// open: seconds from the sender's channel open to the received file closed,
// or -1.
inline double loopbackCopy(const QString& source, const QString& target, const LoopbackChannelOpener& open)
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
        LoopbackChannel channel;
        if (peer < 0 || !open(peer, true, channel) || !file.open(QIODevice::WriteOnly)) {
            if (peer >= 0)
                ::close(peer);
            return;
        }
        QByteArray buffer(int(mib), Qt::Uninitialized);
        for (;;) {
            const ssize_t got = channel.read(buffer.data(), size_t(buffer.size()));
            if (got <= 0)
                break;
            if (file.write(buffer.constData(), got) != got)
                return;
        }
        file.close();
        channel.end();
        ::close(peer);
        received = true;
    });
    QElapsedTimer timer;
    const int sender = ::socket(AF_INET, SOCK_STREAM, 0);
    QFile file(source);
    LoopbackChannel channel;
    bool sent = sender >= 0 && file.open(QIODevice::ReadOnly)
        && ::connect(sender, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0
        && open(sender, false, channel);
    timer.start();
    while (sent && !file.atEnd()) {
        const QByteArray block = file.read(mib);
        for (qint64 offset = 0; sent && offset < block.size();) {
            const ssize_t put = channel.write(block.constData() + offset, size_t(block.size() - offset));
            sent = put > 0;
            offset += put;
        }
    }
    if (sent)
        channel.end();
    if (sender >= 0)
        ::close(sender);
    receiver.join();
    const double seconds = timer.nsecsElapsed() / 1e9;
    ::close(listener);
    return sent && received ? seconds : -1;
}

// The plain copy: the baseline of the file benchmarks.
inline double plainCopy(const QString& source, const QString& target)
{
    return loopbackCopy(source, target, openPlainChannel);
}

// The library's informational lines stay out of the figures; warnings show.
inline void showOnlyWarnings()
{
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
}

} // namespace
