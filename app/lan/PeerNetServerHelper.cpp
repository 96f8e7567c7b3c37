/*
 * Passes each descriptor that QTcpServer accepts to the function given at construction, on the
 * listener's own thread.
 */
#include "PeerNetServerHelper.h"

PeerNetServerHelper::PeerNetServerHelper(const std::function<void(qintptr socketDescriptor)>& onIncomingConnection)
    : onIncomingConnection_(onIncomingConnection)
{
}

void PeerNetServerHelper::incomingConnection(qintptr socketDescriptor)
{
    onIncomingConnection_(socketDescriptor);
}
