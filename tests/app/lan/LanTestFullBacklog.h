#pragma once

#include <QHostAddress>
#include <QTcpSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// A listener on 127.0.0.1 whose backlog is full: it accepts nothing, and a new
// connection attempt to it is never answered.
class LanTestFullBacklog
{
public:
    LanTestFullBacklog()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || ::listen(m_listener, 0) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        // The one connection the backlog holds; nobody accepts it.
        m_filler.connectToHost(QHostAddress::LocalHost, m_port);
        m_ready = m_filler.waitForConnected(60000);
    }
    ~LanTestFullBacklog()
    {
        if (m_listener >= 0)
            ::close(m_listener);
    }
    LanTestFullBacklog(const LanTestFullBacklog&) = delete;
    LanTestFullBacklog& operator=(const LanTestFullBacklog&) = delete;

    bool isReady() const { return m_ready; }
    quint16 port() const { return m_port; }

private:
    int m_listener = -1;
    quint16 m_port = 0;
    bool m_ready = false;
    QTcpSocket m_filler;
};
