#pragma once

#include <QString>

// The name this PC has on the network, as the system reports it. The clipboard
// link announces it to the other PCs of a cross-screen mouse, which show it in
// their row of PCs and in the pairing question.
class HostName
{
public:
    virtual ~HostName();

    // Empty when the system gives none.
    virtual QString localHostName() const = 0;

    // The one a test installed, else the system's.
    static HostName& current();
    // nullptr restores the system's; the caller keeps ownership.
    static void install(HostName* hostName);
};
