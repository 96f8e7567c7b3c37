// Linked into every test program that links the program's library: before any
// test runs, the defaults of the maker's web services point at a loopback port
// that refuses every connection, so that a test sends nothing beyond this
// machine unless it points the program at a stand-in of its own (through the
// settings file's overrides, which still come first).

#include "AppConstants.h"

#include <QUrl>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

// A port of 127.0.0.1 bound for the whole run and never listening: a connection
// to it is refused at once, and no other program can take it meanwhile.
quint16 refusingLoopbackPort()
{
    constexpr quint16 Fallback = 1; // nothing listens on tcpmux
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return Fallback;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return Fallback;
    // The socket stays open until the process ends.
    return ntohs(address.sin_port);
}

const bool servicesOffline = [] {
    QUrl origin;
    origin.setScheme(QStringLiteral("https"));
    origin.setHost(QStringLiteral("127.0.0.1"));
    origin.setPort(refusingLoopbackPort());
    AppConstants::setDefaultOrigin(origin);
    return true;
}();

} // namespace
