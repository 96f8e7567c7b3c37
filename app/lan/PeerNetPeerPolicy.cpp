/*
 * Decides what a peer may send, first from a package's header and then from the package once it is
 * read. Unless allowsEverything_ is set, both checks narrow to one small request, and limits gives
 * the connection matching caps. The header does not show the target action, so allowsPackage
 * settles that part.
 */
#include "PeerNetPeerPolicy.h"

#include "PeerNetPackage.h"

#include <algorithm>

namespace {

constexpr int DataTransport = 1;

// Counts a negative size as 0, so it cannot lower a sum: 4097 + -1 would give 4096 and slip under
// the cap.
qint64 announced(qint64 size)
{
    return size < 0 ? 0 : size;
}

} // namespace

bool PeerNetPeerPolicy::allowsHeader(int packageFlag, qint64 metaDataTotalSize, qint64 metaDataCurrentSize,
                                     qint64 payloadDataTotalSize, qint64 payloadDataCurrentSize) const
{
    if (allowsEverything_)
        return true;
    if (packageFlag != DataTransport)
        return false;
    // The request carries its target action in its metadata, all of it in this
    // one package.
    const qint64 total = announced(metaDataTotalSize) + announced(payloadDataTotalSize);
    const qint64 current = announced(metaDataCurrentSize) + announced(payloadDataCurrentSize);
    // Metadata of 3000 and a payload of 1096 make 4096 and pass; one byte more fails. Without
    // metadata there is no action to read, so that fails too.
    return metaDataTotalSize > 0 && total <= PairingRequestMaximumBytes && current <= PairingRequestMaximumBytes
        && announced(metaDataCurrentSize) == announced(metaDataTotalSize);
}

bool PeerNetPeerPolicy::allowsPackage(int packageFlag, bool complete, const QString& targetAction,
                                      qint64 totalBytes) const
{
    if (allowsEverything_)
        return true;
    return packageFlag == DataTransport && complete && targetAction == pairingRequestAction() && totalBytes >= 0
        && totalBytes <= PairingRequestMaximumBytes;
}

PeerNetLimits PeerNetPeerPolicy::limits(const PeerNetLimits& base) const
{
    if (allowsEverything_)
        return base;
    PeerNetLimits limits = base;
    // Taking the smaller value keeps a base that is already stricter: 1024 stays 1024.
    limits.metaDataMaximumBytes = std::min(base.metaDataMaximumBytes, PairingRequestMaximumBytes);
    limits.messageMaximumBytes = std::min(base.messageMaximumBytes, PairingRequestMaximumBytes);
    limits.partialMessagesPerConnection = 0;
    limits.incomingFilesPerConnection = 0;
    return limits;
}

bool PeerNetPeerPolicy::allows(const PeerNetPackage& package) const
{
    return allowsPackage(package.packageFlag, package.isCompletePackage, package.targetActionFlag(),
                         announced(package.metaDataTotalSize) + announced(package.payloadDataTotalSize));
}
