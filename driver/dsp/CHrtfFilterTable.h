#pragma once
// Where the virtualizer finds its 25-tap filter rows: one table of 8 rows (one
// per channel number) for 48000 Hz and one for 44100 Hz. The built-in tables
// come from the filter table generator; a test installs tables of its own
// (unit impulses, random taps) and restores the built-in ones afterwards.
#include "HrtfFilterRow.h"

class CHrtfFilterTable
{
public:
    static constexpr int Rows = 8;

    // The 8 rows for the rate, null for a rate without a table.
    static const HrtfFilterRow* Rows48000();
    static const HrtfFilterRow* Rows44100();
    static const HrtfFilterRow* ForRate(int sampleRate);
    // Replaces both tables (null restores the built-in one of that rate).
    static void Install(const HrtfFilterRow* rows48000, const HrtfFilterRow* rows44100);
};
