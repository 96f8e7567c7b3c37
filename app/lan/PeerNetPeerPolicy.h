#pragma once

#include "PeerNetLimits.h"

#include <QString>
#include <QtGlobal>

class PeerNetPackage;

// What a connection may carry from its peer. An approved peer (and every peer of
// a LAN that runs without TLS) may send anything; a peer whose certificate is not
// approved may send only the pairing request: one whole data transport package
// to the pairing slot, at most 4 KiB of metadata and payload. The connection asks
// before it reads a package's body and again before it dispatches the package;
// a refused package closes the connection before anything is dispatched or
// written.
class PeerNetPeerPolicy
{
public:
    static constexpr qint64 PairingRequestMaximumBytes = 4096;
    // The one slot an unapproved peer may reach.
    static QString pairingRequestAction() { return QStringLiteral("peerNetPairingRequest"); }

    // Everything allowed: no TLS, or an approved peer.
    static PeerNetPeerPolicy open() { return PeerNetPeerPolicy(true); }
    // Only the pairing request: a peer whose certificate is not approved.
    static PeerNetPeerPolicy pairingOnly() { return PeerNetPeerPolicy(false); }

    bool allowsEverything() const { return allowsEverything_; }

    // From the header alone: the package kind (1 data transport, 2 data request,
    // 3 file data transport, 4 file data request) and the sizes it announces
    // (-1 for none), before any body byte is read.
    bool allowsHeader(int packageFlag, qint64 metaDataTotalSize, qint64 metaDataCurrentSize,
                      qint64 payloadDataTotalSize, qint64 payloadDataCurrentSize) const;
    // A package read from the stream, before it is dispatched or answered: its
    // kind, whether it holds its whole message (a chunk would have this side ask
    // for the rest), the target action of its metadata and its whole size
    // (metadata and payload, uncompressed).
    bool allowsPackage(int packageFlag, bool complete, const QString& targetAction, qint64 totalBytes) const;

    // The connection's limits for this peer: a stranger's stay within the
    // pairing request (4 KiB of metadata, 4 KiB of payload, no message in
    // parts, no file), so its headers are refused by the connection's own
    // limit check before any body byte is read.
    PeerNetLimits limits(const PeerNetLimits& base) const;
    // allowsPackage for a package read from the stream (after refreshPackage).
    bool allows(const PeerNetPackage& package) const;

private:
    explicit PeerNetPeerPolicy(bool allowsEverything)
        : allowsEverything_(allowsEverything)
    {
    }

    bool allowsEverything_;
};
