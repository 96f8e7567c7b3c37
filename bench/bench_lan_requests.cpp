// Small map requests per second, client -> server -> processor echo over TLS on
// 127.0.0.1, with one sender and with four senders at once, against a plain TCP
// ping-pong of the same bytes (the request package out, the reply package
// back) in the same run. bench_lan_requests [requests per sender]. Prints both
// rates and the LAN's ratio to the plain ping-pong.
#include "LanTestServices.h"
#include "LanTestTls.h"
#include "PeerNetPackage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>

#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

QVariantMap requestMap(int index)
{
    // The index changes the digits of the JSON but hardly its length: index 0 takes one digit and
    // 7999 takes four, so a late request is three bytes longer than the first.
    return {{"text", "hello from the bench"}, {"index", index}};
}

QByteArray compact(const QVariantMap& map)
{
    return QJsonDocument(QJsonObject::fromVariantMap(map)).toJson(QJsonDocument::Compact);
}

// The bytes one request and its reply put on the wire.
QByteArray wirePackage(const QString& action, const QVariantMap& map)
{
    // Only the first package is taken, so the map must stay small enough to fit in one; the plain
    // ping-pong sends exactly these bytes.
    return PeerNetPackage::createPackagesFromPayloadData(action, compact(map), {}, 123456, -1, false)
        .first()
        ->wireBytes();
}

// One send may accept only part of the bytes, so the loop goes on from the offset reached.
// MSG_NOSIGNAL turns a write to a closed connection into an error result instead of a SIGPIPE that
// would end the process.
bool sendAll(int socket, const QByteArray& bytes)
{
    for (qint64 sent = 0; sent < bytes.size();) {
        const ssize_t step = ::send(socket, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (step <= 0)
            return false;
        sent += step;
    }
    return true;
}

// TCP keeps no message borders, so a package may arrive in pieces; the loop returns only once
// exactly size bytes are in the buffer. A recv of 0 means the other side closed and counts as
// failure.
bool receiveAll(int socket, char* buffer, qint64 size)
{
    for (qint64 received = 0; received < size;) {
        const ssize_t step = ::recv(socket, buffer + received, size_t(size - received), 0);
        if (step <= 0)
            return false;
        received += step;
    }
    return true;
}

// Requests per second of `senders` plain TCP ping-pongs at once, each on its
// own connection with an echo thread of its own.
double plainPingPong(int senders, int requests, const QByteArray& request, const QByteArray& reply)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, so bind picks a free one; getsockname then writes it back into address,
    // which the clients connect to.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 16) != 0
        || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return -1;
    std::vector<std::thread> echoes;
    std::vector<int> clients;
    for (int index = 0; index < senders; ++index) {
        const int client = ::socket(AF_INET, SOCK_STREAM, 0);
        // The connect completes through the listen backlog before accept is called, so one thread
        // can do both. Taking one pair at a time gives each client its own echo thread.
        if (::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            return -1;
        clients.push_back(client);
        const int peer = ::accept(listener, nullptr, nullptr);
        echoes.emplace_back([peer, requests, &request, &reply] {
            // The package sizes are the only framing: the echo answers after request.size() bytes,
            // without looking at them.
            QByteArray buffer(request.size(), Qt::Uninitialized);
            for (int i = 0; i < requests; ++i) {
                if (!receiveAll(peer, buffer.data(), buffer.size()) || !sendAll(peer, reply))
                    break;
            }
            ::close(peer);
        });
    }
    std::atomic<int> failed{0};
    // The timer starts once all the connections stand, so setting them up is not part of the rate.
    QElapsedTimer timer;
    timer.start();
    std::vector<std::thread> sending;
    for (int client : clients) {
        sending.emplace_back([client, requests, &request, &reply, &failed] {
            QByteArray buffer(reply.size(), Qt::Uninitialized);
            for (int i = 0; i < requests; ++i) {
                if (!sendAll(client, request) || !receiveAll(client, buffer.data(), buffer.size())) {
                    ++failed;
                    break;
                }
            }
        });
    }
    for (std::thread& thread : sending)
        thread.join();
    // Read as soon as the last sender has its last reply; joining the echo threads and closing the
    // sockets stay outside the time.
    const double seconds = timer.nsecsElapsed() / 1e9;
    for (std::thread& thread : echoes)
        thread.join();
    for (int client : clients)
        ::close(client);
    ::close(listener);
    // Each round trip counts once: 4 senders of 2000 requests in 0.5 s give 16000 per second. A
    // single failed sender voids the whole figure.
    return failed ? -1 : senders * requests / seconds;
}

// Requests per second of `senders` threads each sending through one client
// and waiting for every reply.
double lanRequests(const QSharedPointer<PeerNetClient>& client, quint16 port, int senders, int requests)
{
    std::atomic<int> failed{0};
    QElapsedTimer timer;
    timer.start();
    std::vector<std::thread> sending;
    for (int sender = 0; sender < senders; ++sender) {
        // sender is copied because the loop changes it while the thread starts; the rest is
        // captured by reference and outlives the threads, which are joined before the return.
        sending.emplace_back([&, sender] {
            for (int i = 0; i < requests; ++i) {
                // Each sender has its own range of indexes: with 2000 requests, sender 3 sends
                // 6000 to 7999, so none repeats within one call.
                if (client->waitForSendVariantMapData(LanTestServices::host(), port, "echo",
                        requestMap(sender * requests + i), {}, {}, {})
                    == 0) {
                    // A result of 0 is taken as a failed request. It stops this sender only; the
                    // others finish their loops before the call returns -1.
                    ++failed;
                    break;
                }
            }
        });
    }
    for (std::thread& thread : sending)
        thread.join();
    const double seconds = timer.nsecsElapsed() / 1e9;
    return failed ? -1 : senders * requests / seconds;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const int requests = argc > 1 ? QByteArray(argv[1]).toInt() : 2000;
    // Text that is no number converts to 0, so it ends here too.
    if (requests <= 0) {
        std::fprintf(stderr, "usage: bench_lan_requests [requests per sender]\n");
        return 2;
    }
    // Debug and warning messages are dropped, as printing them would take time within the measured
    // requests.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type >= QtCriticalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });

    // Declared before the server, which is given its address, so it is destroyed after the server.
    LanTestEchoProcessor processor;
    const auto server = LanTestServices::server();
    server->registerProcessor(&processor);
    if (!server->begin()) {
        std::fprintf(stderr, "the server does not listen\n");
        return 1;
    }
    const auto client = LanTestServices::client();
    client->begin();
    const quint16 port = server->listeningPort();
    // The connection is made before any timing, so the rates leave out the TLS handshake.
    if (!client->waitForCreateConnect(LanTestServices::host(), port, -1)) {
        std::fprintf(stderr, "no connection to the server\n");
        return 1;
    }
    // What the echo answers: the map with the processor's mark added.
    QVariantMap answered = requestMap(0);
    answered.insert("by", QString());
    const QByteArray request = wirePackage("echo", requestMap(0));
    const QByteArray reply = wirePackage(QString(), answered);
    // An unmeasured warm-up of at most 200 requests, so the first measured row does not bear the
    // cost of first use; its result is ignored.
    lanRequests(client, port, 1, qMin(requests, 200));

    std::printf("small map requests, %d per sender, request %d bytes, reply %d bytes on the wire\n", requests,
        int(request.size()), int(reply.size()));
    // Both kinds run back to back for each sender count, so a ratio compares figures taken under
    // similar load. 5000 against 20000 requests/s prints 0.250.
    for (int senders : {1, 4}) {
        const double lan = lanRequests(client, port, senders, requests);
        const double plain = plainPingPong(senders, requests, request, reply);
        if (lan < 0 || plain < 0) {
            std::fprintf(stderr, "%d sender(s): a request failed\n", senders);
            return 1;
        }
        std::printf("%d sender(s): LAN client -> server -> processor %.0f requests/s, plain TCP ping-pong %.0f "
                    "requests/s, ratio %.3f\n",
            senders, lan, plain, lan / plain);
    }
    return 0;
}
