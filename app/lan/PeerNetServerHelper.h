#pragma once

#include <QTcpServer>

#include <functional>

// The listener of a PeerNetServer: every accepted socket descriptor goes
// straight to the server, so QTcpServer's own queue of pending connections
// stays empty.
class PeerNetServerHelper : public QTcpServer
{
public:
    explicit PeerNetServerHelper(const std::function<void(qintptr socketDescriptor)>& onIncomingConnection);

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    std::function<void(qintptr socketDescriptor)> onIncomingConnection_;
};
