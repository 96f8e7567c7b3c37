#pragma once

#include "PeerNetPackage.h"

#include <QByteArray>
#include <QList>
#include <QSharedPointer>

// Package bytes as a peer could put them on the stream, for the tests that
// feed receivers what no sender of ours would write.
namespace LanTestPackages {

// A header with every field given.
inline QByteArray header(qint8 mark, qint8 kind, qint32 randomFlag, qint8 metaFormat, qint32 metaTotal,
    qint32 metaCurrent, qint8 payloadFormat, qint32 payloadTotal, qint32 payloadCurrent)
{
    PeerNetPackage package;
    package.packageMark = mark;
    package.packageFlag = kind;
    package.randomFlag = randomFlag;
    package.metaDataFormat = metaFormat;
    package.metaDataTotalSize = metaTotal;
    package.metaDataCurrentSize = metaCurrent;
    package.payloadDataFormat = payloadFormat;
    package.payloadDataTotalSize = payloadTotal;
    package.payloadDataCurrentSize = payloadCurrent;
    return package.headerBytes();
}

// The stream of a list of packages, in order.
inline QByteArray wire(const QList<QSharedPointer<PeerNetPackage>>& packages)
{
    QByteArray stream;
    for (const QSharedPointer<PeerNetPackage>& package : packages)
        stream.append(package->wireBytes());
    return stream;
}

} // namespace LanTestPackages
