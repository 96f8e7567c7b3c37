#pragma once
// The built-in filter tables of the effect objects, written at build time by
// the filter table generator (driver/dsp/tables/GenerateFilterTables.cpp) from
// its head model; never edited by hand.
#include "HrtfFilterRow.h"

namespace DspFilterTableData {
// The virtualizer's rows per channel number, 48000 and 44100 Hz.
extern const HrtfFilterRow HrtfRows48000[8];
extern const HrtfFilterRow HrtfRows44100[8];

// The surround processor's sets at 44100 Hz, by engine type 1..3 (first
// index type - 1) and set id in the order 24, 25, 29, 30, 31, 34, 35, 39, 40:
// 10 responses of 1024 taps (A left, A right, B left, ... E right).
extern const float* const SurroundHrtfSets[3][9];
// Tails by type and set group (24/29/34/39, 25/30/35/40, 31): left-ear
// response then right-ear response, SurroundTailTaps taps each.
extern const float* const SurroundTails[3][3];
extern const int SurroundTailTaps[3][3];
// Room pairs for room types 5, 10, 15, 20, 30: h_same then h_cross, 256 taps each.
extern const float* const SurroundRooms[5];
} // namespace DspFilterTableData
