#pragma once
// The convolution engine of the surround processor at 44100 Hz: every source
// is convolved with a left-ear and a right-ear response of 1024 taps
// (uniformly partitioned overlap-save, 1024-point real FFT, hop 512), a common
// late tail follows the head responses, and the room stage colours the pair.
// It lives inside the processor core; its tables are spectra computed when a
// set is loaded, never while a block is processed.
#include "DspBlockFir.h"
#include "DspFft.h"

class CSurroundEngine
{
public:
    static constexpr int Block = 512;
    static constexpr int FftSize = DspFft::Size;
    static constexpr int Sources = 5;            // A..E
    static constexpr int Responses = 2 * Sources; // per source left and right ear
    static constexpr int HeadPartitions = 2;
    static constexpr int MaxTailPartitions = 14;
    static constexpr int RoomDelay = 255;

    // Takes the FFT tables ("IPP "); false when the pool is out of memory.
    bool Create();
    void Destroy();
    // Clears the rings, the history, the room states and the delay lines (the loaded set stays).
    void ClearState();
    // Loads a set now (spectra of its responses and tail).
    void LoadSet(int type, int setId);
    // Records a selection; the next block cross-fades into it.
    void SelectSet(int type, int setId);
    void SetTail(bool on) { m_tailOn = on; }
    bool TailOn() const { return m_tailOn; }
    // Engine room t: a room pair for 5, 10, 15, 20, 30 (when it has a table),
    // unit filters otherwise; nothing when t is the current value.
    void SetRoom(int room);
    int Room() const { return m_room; }
    int Type() const { return m_type; }
    int SetId() const { return m_setId; }
    bool SetChanged() const { return m_setChanged; }
    int TailPartitions() const { return m_tailPartitions; }

    // One block: inputs[c] hold 512 new frames of channelCount (2, 6 or 8)
    // channels; the binaural pair goes to left and right. crossFadeOld holds
    // 2 x 512 floats for a set change.
    void ProcessBlock(float* const* inputs, int channelCount, float* left, float* right, float* crossFadeOld);

private:
    DspFft m_fft;
    int m_type = 0;
    int m_setId = 0;
    int m_pendingType = 1;
    int m_pendingSetId = 29;
    bool m_setChanged = false;
    bool m_tailOn = true;
    int m_tailPartitions = 0;
    int m_ringIndex = 0;
    int m_tailIndex = 0;
    int m_room = -1;
    bool m_roomFilter = false;

    float m_head[Responses][HeadPartitions][FftSize];
    float m_tail[2][MaxTailPartitions][FftSize];
    float m_ring[Sources][HeadPartitions][FftSize];
    float m_tailRing[MaxTailPartitions][FftSize];
    float m_previous[Sources][Block];
    float m_source[Sources][Block];
    float m_accumulator[2][FftSize];
    float m_scratch[FftSize];
    DspBlockFir m_mid;
    DspBlockFir m_side;
    float m_delay[2][RoomDelay + Block];

    void transformPartition(const float* taps, int count, float* spectrum);
    void takeInput(float* const* inputs, int channelCount);
    void convolve(int sourceCount, float* left, float* right);
    void roomStage(float* left, float* right);
};
