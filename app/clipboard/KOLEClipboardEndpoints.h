#pragma once

#include <QString>

#include <cstdint>

// Where the two PCs of a clipboard sharing listen: this side's address, message
// port and file port, and the peer's. Every clipboard-sharing object keeps its
// own copy.
struct KOLEClipboardEndpoints
{
    QString localIp;
    std::uint16_t localMsgPort = 33333;
    std::uint16_t localFilePort = 34333;
    QString remoteIp;
    std::uint16_t remoteMsgPort = 33333;
    std::uint16_t remoteFilePort = 34333;
    // The paired peer's id (its certificate's fingerprint); empty: whichever
    // approved peer holds remoteIp.
    QString remotePeerId;
    // The address this side's clients connect from, so that the peer's servers
    // see the address it paired with; empty: the system's choice.
    QString sourceIp;
};
