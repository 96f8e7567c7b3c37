/*
 * Holds the listener's settings and passes them on to the engine inside the core, which does the
 * binaural rendering. Two groups of HRTF settings exist, one for use without the room and one with
 * it; a setter stores its value and selects a set only while its own group is active. Process uses
 * the core when it is enabled and able to run, and otherwise mixes the channels down directly.
 */
#include "CSurroundHeadPhone.h"

#include "CSurroundHeadPhoneCore.h"

namespace {
constexpr int DefaultType = 1;
constexpr int DefaultSetId = 29;
} // namespace

CSurroundHeadPhone::CSurroundHeadPhone()
    : m_core(CSurroundHeadPhoneCore::Create())
{
    if (!m_core)
        return;
    // Loaded directly instead of through SelectSet, so the first block already has its responses
    // and needs no cross-fade.
    m_core->Engine().LoadSet(DefaultType, DefaultSetId);
    m_core->Engine().SetRoom(0);
    m_core->Engine().SetTail(m_coreFlag != 0);
    m_core->Setup(CSurroundHeadPhoneCore::EngineRate, 6, m_channels);
}

CSurroundHeadPhone::~CSurroundHeadPhone()
{
    CSurroundHeadPhoneCore::Destroy(m_core);
}

// The selector picks a pair of sets and the variant one of the two, even when the selector is
// itself a set id: selector 40 with variant 0 gives 39. Set 31 has no partner and ignores the
// variant.
int CSurroundHeadPhone::HrtfSetId(int variant, int selector)
{
    const int v = variant ? 1 : 0;
    switch (selector) {
    case 0: case 24: case 25:
        return 24 + v;
    case 1: case 29: case 30:
        return 29 + v;
    case 2: case 34: case 35:
        return 34 + v;
    case 3: case 39: case 40:
        return 39 + v;
    case 31:
        return 31;
    default:
        return 24;
    }
}

int CSurroundHeadPhone::EngineType(int mode)
{
    if (mode == 0)
        return 3;
    if (mode == 2)
        return 1;
    return 2;
}

int CSurroundHeadPhone::SetFormat(const WAVEFORMATEXTENSIBLE& format)
{
    // The channel count is taken even without a core: the plain down-mix
    // must read the stream's own layout, never one of more planes.
    m_channels = format.Format.nChannels;
    if (!m_core)
        return -1;
    return m_core->Setup(format.Format.nSamplesPerSec, CSurroundHeadPhoneCore::MaxChannels, m_channels) ? 1 : -1;
}

void CSurroundHeadPhone::Process(float** channels, int frames)
{
    if (!channels || frames <= 0)
        return;
    if (m_enable && m_core && m_core->Runs()) {
        m_core->Process(channels, frames);
        return;
    }
    plainDownMix(channels, frames);
}

void CSurroundHeadPhone::plainDownMix(float** channels, int frames) const
{
    if (m_channels != 6 && m_channels != 8)
        return; // one or two channels pass unchanged, other layouts too
    // Both sums are complete before channels 0 and 1 are overwritten; the other channels keep
    // their samples. With 1.0 on all six channels each side becomes 0.5 * (1 + 1.707 + 1) = 1.85,
    // as nothing limits the sum here.
    for (int i = 0; i < frames; ++i) {
        const float centre = 0.707f * channels[2][i] + channels[3][i];
        float left = 0.5f * (channels[0][i] + centre + channels[4][i]);
        float right = 0.5f * (channels[1][i] + centre + channels[5][i]);
        if (m_channels == 8) {
            left += 0.5f * channels[6][i];
            right += 0.5f * channels[7][i];
        }
        channels[0][i] = left;
        channels[1][i] = right;
    }
}

// Switches the late tail, not the core itself; the flag is kept even when there is no core.
void CSurroundHeadPhone::SetCoreFlag(int flag)
{
    m_coreFlag = flag;
    if (m_core)
        m_core->Engine().SetTail(flag != 0);
}

void CSurroundHeadPhone::applyRoom()
{
    if (m_core)
        m_core->Engine().SetRoom(m_roomOn ? m_roomType : 0);
}

void CSurroundHeadPhone::SetRoomEnable(int on)
{
    m_roomOn = on;
    applyRoom();
}

void CSurroundHeadPhone::SetRoomType(int type)
{
    static const int rooms[5] = {5, 10, 15, 20, 30};
    // Values 0 to 4 are positions in the list, others are taken as the room itself: 3 and 20 both
    // give 20. GetRoomType returns the translated value.
    m_roomType = type >= 0 && type <= 4 ? rooms[type] : type;
    applyRoom();
}

// While the room is on, a change to the plain settings is only stored, so it cannot replace the
// set chosen for the room.
void CSurroundHeadPhone::selectPlainSet()
{
    if (m_core && m_roomOn == 0)
        m_core->Engine().SelectSet(EngineType(m_hrtfMode), HrtfSetId(m_hrtfVariant, m_hrtfSelector));
}

void CSurroundHeadPhone::selectRoomSet()
{
    if (m_core && m_roomOn == 1)
        m_core->Engine().SelectSet(EngineType(m_roomHrtfMode), HrtfSetId(m_roomHrtfVariant, m_roomHrtfSelector));
}

void CSurroundHeadPhone::SetHrtfMode(int mode)
{
    m_hrtfMode = mode;
    selectPlainSet();
}

void CSurroundHeadPhone::SetHrtfVariant(int variant)
{
    m_hrtfVariant = variant;
    selectPlainSet();
}

void CSurroundHeadPhone::SetHrtfSet(int selector)
{
    m_hrtfSelector = selector;
    selectPlainSet();
}

void CSurroundHeadPhone::SetRoomHrtfMode(int mode)
{
    m_roomHrtfMode = mode;
    selectRoomSet();
}

void CSurroundHeadPhone::SetRoomHrtfVariant(int variant)
{
    m_roomHrtfVariant = variant;
    selectRoomSet();
}

void CSurroundHeadPhone::SetRoomHrtfSet(int selector)
{
    m_roomHrtfSelector = selector;
    selectRoomSet();
}
