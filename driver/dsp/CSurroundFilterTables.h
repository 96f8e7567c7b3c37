#pragma once
// Where the surround processor finds its impulse responses (float, 44100 Hz):
// the HRTF sets (10 responses of 1024 taps: source A to the left ear, A to the
// right ear, B left, B right, ... E right), the two-ear tails and the room
// pairs (h_same then h_cross, 256 taps each). The built-in source serves the
// generated tables; a test installs a source of its own (unit impulses,
// random responses) and removes it afterwards.
class CSurroundFilterSource
{
public:
    virtual ~CSurroundFilterSource() = default;
    // Null when there is no set for the engine type (1..3) and set id.
    virtual const float* HrtfSet(int type, int setId) const;
    // The left-ear then the right-ear response, *taps each (a multiple of 512); null when none.
    virtual const float* Tail(int type, int setId, int* taps) const;
    // Null for a room type without a table (only 5, 10, 15, 20 and 30 have one).
    virtual const float* Room(int roomType) const;
};

class CSurroundFilterTables
{
public:
    static constexpr int ResponseTaps = 1024;
    static constexpr int Responses = 10;
    static constexpr int RoomTaps = 256;
    static constexpr int MaxTailTaps = 7168;

    static const CSurroundFilterSource& Current();
    // Null returns to the built-in tables.
    static void Install(const CSurroundFilterSource* source);
    // The position of a set id in the built-in order (24, 25, 29, 30, 31, 34, 35, 39, 40), -1 for none.
    static int SetIndex(int setId);
    // The tail group of a set id: 0 for 24/29/34/39, 1 for 25/30/35/40, 2 for 31, -1 for none.
    static int TailGroup(int setId);
};
