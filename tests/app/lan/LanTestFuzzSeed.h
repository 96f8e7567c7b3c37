#pragma once

#include <QRandomGenerator>
#include <QtGlobal>

// The seed of a LAN fuzz run: KBAY_LAN_FUZZ_SEED when set, else a fresh one.
namespace LanTestFuzzSeed {

constexpr char variable[] = "KBAY_LAN_FUZZ_SEED";

inline quint32 seed()
{
    bool ok = false;
    const quint32 given = qEnvironmentVariable(variable).toUInt(&ok);
    return ok ? given : QRandomGenerator::global()->generate();
}

} // namespace LanTestFuzzSeed
