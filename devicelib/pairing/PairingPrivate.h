#pragma once

#include <QtGlobal>

// Timings, limits and record layouts shared by the pairing procedures of the
// receivers (DevicePairing and its chip classes) and by the factory pairing
// (FactoryPairingForRealtek and its chip classes).
namespace PairingPrivate {

// The whole model table: the GUI pairs models of both product lines.
constexpr int AllModels = 0;
// The main product line of the model table.
constexpr int MainLine = 1;
constexpr int ChipTelink83 = 13;

// Counts are "more than N before": the (N+2)-th failure in a row ends the
// procedure, the 351st poll ends the wait for the pairing.
constexpr int SearchFailureLimit = 10;
constexpr int OpenFailureLimit = 3;
constexpr int PollLimit = 349;

constexpr int PairingModeRetryMs = 100;
constexpr int AfterAddressMs = 200;
constexpr int PollIntervalMs = 100;
constexpr int EnumerationPauseMs = 200;

// The second word of the receiver's id change belongs to its firmware.
constexpr quint16 PidChangeWord = 0x3003;

// Factory pairing: a command's payload follows its five header bytes; a
// record write takes 10 ms, each phase of the procedure 200 ms.
constexpr int PayloadHeader = 5;
constexpr int RecordWriteMs = 10;
constexpr int PhaseMs = 200;
// The pairing flag next to every copy of the RF address.
constexpr quint32 PairingFlag = 0x5A;
// The mouse's product id in its memory.
constexpr unsigned int MousePidAddress = 0x04;

} // namespace PairingPrivate
