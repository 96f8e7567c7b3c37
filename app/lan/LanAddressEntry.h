#pragma once

#include <QHostAddress>
#include <QString>

// One usable IPv4 address of a local interface, as LAN node discovery sends on
// it and matches peers' addresses against it.
struct LanAddressEntry
{
    QHostAddress address;
    QHostAddress netmask;
    // Null when the interface has none.
    QHostAddress broadcast;
    // address AND netmask.
    QHostAddress subnet;
    // The interface looks like a virtual adapter (PeerNetLan::isVirtualInterface).
    bool isVirtual = false;
    QString displayName;
    QString interfaceName;
    // 0 for the fallback entry of a machine without a usable interface.
    int interfaceIndex = 0;
};
