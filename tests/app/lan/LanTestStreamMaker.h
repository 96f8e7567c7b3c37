#pragma once

#include "LanTestFuzzSeed.h"
#include "PeerNetPackage.h"

#include <QByteArray>
#include <QFileInfo>
#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QtEndian>

#include <cstring>
#include <random>

// The LAN fuzz tests' inputs: valid messages, chunk chains, files and requests
// as their packages, and mutations of them (flipped bytes, cut lengths,
// duplicated headers, changed counts, noise), all from one seed.
namespace LanTestFuzz {

constexpr const char* fuzzSeedVariable = LanTestFuzzSeed::variable;

// The seed of this run: KBAY_LAN_FUZZ_SEED when set, else a fresh one.
inline quint32 fuzzSeed()
{
    return LanTestFuzzSeed::seed();
}

// The bytes of valid streams, one entry a package, and their mutations.
class StreamMaker
{
public:
    explicit StreamMaker(quint32 seed, const QString& fileForMetadata)
        : m_random(seed)
        , m_file(fileForMetadata)
    {
    }

    int below(int bound) { return int(std::uniform_int_distribution<int>(0, bound - 1)(m_random)); }

    QByteArray noise()
    {
        // Up to 96 KiB: past the 64 KiB of stray bytes allowed in a row.
        QByteArray bytes(1 + below(96 * 1024), Qt::Uninitialized);
        for (char& byte : bytes)
            byte = char(below(256));
        return bytes;
    }

    // One valid message, request or file chunk as its packages.
    QList<QByteArray> validPackages()
    {
        const qint32 flag = 1 + below(999999);
        QByteArray payload(below(6000), Qt::Uninitialized);
        for (int i = 0; i < payload.size(); ++i)
            payload[i] = char(below(4) ? 'a' + (i % 7) : below(256));
        QList<QSharedPointer<PeerNetPackage>> packages;
        switch (below(5)) {
        case 0:
            packages = PeerNetPackage::createPackagesFromPayloadData("echo", payload, {}, flag, -1, false);
            break;
        case 1:
            packages = PeerNetPackage::createPackagesFromPayloadData("echo", payload, {}, flag, 1 + below(2000), false);
            break;
        case 2:
            packages = PeerNetPackage::createPackagesFromPayloadData("echo", payload, {{"k", "v"}}, flag, -1, true);
            break;
        case 3:
            packages.append(PeerNetPackage::createFileDataPackage("save", QFileInfo(m_file), payload, {}, flag, below(2)));
            break;
        default:
            packages.append(below(2) ? PeerNetPackage::createDataRequestPackage(flag)
                                     : PeerNetPackage::createFileDataRequestPackage(flag));
            break;
        }
        QList<QByteArray> wire;
        for (const QSharedPointer<PeerNetPackage>& package : packages)
            wire.append(package->wireBytes());
        return wire;
    }

    enum Mutation { FlipBytes, CutLength, DuplicateHeader, ChangeCount, Noise, MutationCount };

    QByteArray stream(Mutation mutation)
    {
        if (mutation == Noise)
            return noise();
        QList<QByteArray> packages;
        for (int messages = 1 + below(3); messages > 0; --messages)
            packages.append(validPackages());
        const int target = below(packages.size());
        QByteArray& package = packages[target];
        switch (mutation) {
        case FlipBytes:
            for (int flips = 1 + below(8); flips > 0; --flips) {
                const int at = below(package.size());
                package[at] = char(package.at(at) ^ (1 << below(8)));
            }
            break;
        case CutLength: {
            // A size field says more or less than follows, or the package is cut off.
            static const int sizeFields[] = {7, 11, 16, 20};
            const int field = sizeFields[below(4)];
            const qint32 was = readInt(package, field);
            const qint32 now = below(3) == 0 ? qint32(m_random()) : was + below(64) - 32;
            writeInt(package, field, now);
            if (below(2))
                package.truncate(below(package.size()));
            break;
        }
        case DuplicateHeader: {
            const QByteArray header = package.left(PeerNetPackage::headerSize);
            const int at = below(2) ? 0 : below(package.size() + 1);
            package.insert(at, header);
            break;
        }
        case ChangeCount: {
            // Totals that disagree with the parts, a part sent twice or left out.
            const int choice = below(3);
            if (choice == 0)
                writeInt(package, 16, readInt(package, 16) + 1 + below(5000));
            else if (choice == 1)
                packages.insert(target, package);
            else if (packages.size() > 1)
                packages.removeAt(target);
            break;
        }
        default:
            break;
        }
        QByteArray bytes;
        for (const QByteArray& part : packages)
            bytes.append(part);
        return bytes;
    }

private:
    static qint32 readInt(const QByteArray& bytes, int at)
    {
        qint32 value = 0;
        if (bytes.size() >= at + 4)
            std::memcpy(&value, bytes.constData() + at, 4);
        return qFromLittleEndian(value);
    }
    static void writeInt(QByteArray& bytes, int at, qint32 value)
    {
        if (bytes.size() < at + 4)
            return;
        const qint32 little = qToLittleEndian(value);
        std::memcpy(bytes.data() + at, &little, 4);
    }

    std::mt19937 m_random;
    QString m_file;
};

inline const char* mutationName(int mutation)
{
    static const char* names[] = {"flipped bytes", "cut length", "duplicated header", "changed count", "noise"};
    return names[mutation];
}

} // namespace LanTestFuzz
